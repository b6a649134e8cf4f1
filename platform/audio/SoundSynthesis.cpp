// The game's sounds, made from a few oscillators: each sound is a sum of notes, a note a
// frequency glide under an attack-decay envelope, plus a little noise for the thuds and clicks.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/Audio.h"
#include "platform/core/Wrapping.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);

enum class Wave : uint8_t { Sine, Triangle, Square };

/// One note: from `startHz` gliding to `endHz` (exponentially) over `seconds`, starting
/// `at` seconds into the sound, rising over `attack` and then decaying as exp(-t / decay).
struct Note {
  float at = 0, seconds = 0.1f, startHz = 440, endHz = 440, gain = 0.5f;
  Wave wave = Wave::Sine;
  float attack = 0.005f, decay = 0.1f;
};

float Oscillate(Wave wave, float phase) {  // phase in turns
  const float p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * kPi * p);
    case Wave::Triangle:
      return 4 * std::fabs(p - 0.5f) - 1;
    case Wave::Square:
      return p < 0.5f ? 0.6f : -0.6f;  // softened: a full square is harsh next to the rest
  }
  return 0;
}

float Envelope(const Note& note, float t) {
  const float rise = note.attack > 0 ? std::min(t / note.attack, 1.0f) : 1.0f;
  const float fall = std::exp(-std::max(t - note.attack, 0.0f) / note.decay);
  const float tail = std::min((note.seconds - t) / 0.004f, 1.0f);  // no click at the end
  return rise * fall * std::max(tail, 0.0f);
}

void Add(std::vector<float>& out, const Note& note) {
  const size_t first = static_cast<size_t>(note.at * kRate);
  const size_t count = static_cast<size_t>(note.seconds * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hz = note.startHz * std::pow(note.endHz / note.startHz, t / note.seconds);
    out[first + i] += note.gain * Envelope(note, t) * Oscillate(note.wave, phase);
    phase += hz / kRate;
  }
}

/// The next value of a linear congruential sequence, which wraps by design.
KC_WRAPS uint32_t NextNoise(uint32_t state) { return state * 1664525u + 1013904223u; }

/// White noise from a fixed sequence, decaying over `decay` seconds.
void AddNoise(std::vector<float>& out, float at, float seconds, float gain, float decay) {
  const size_t first = static_cast<size_t>(at * kRate);
  const size_t count = static_cast<size_t>(seconds * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  uint32_t state = 0x9e3779b9u;
  for (size_t i = 0; i < count; ++i) {
    state = NextNoise(state);
    const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    out[first + i] += gain * white * std::exp(-(static_cast<float>(i) / kRate) / decay);
  }
}

/// Scales the sound so its loudest sample is `peak`.
void Normalise(std::vector<float>& out, float peak) {
  float loudest = 0;
  for (float s : out) loudest = std::max(loudest, std::fabs(s));
  if (loudest > 0)
    for (float& s : out) s *= peak / loudest;
}

std::vector<float> Kick() {  // a boot on leather: a falling thump and a short slap
  std::vector<float> out;
  Add(out, {.seconds = 0.16f, .startHz = 160, .endHz = 45, .gain = 0.9f, .attack = 0.002f, .decay = 0.05f});
  AddNoise(out, 0, 0.03f, 0.5f, 0.006f);
  Normalise(out, 0.8f);
  return out;
}

std::vector<float> Goal() {  // a rising major arpeggio over a held chord and a crowd's roar
  std::vector<float> out;
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i)
    Add(out, {.at = 0.07f * static_cast<float>(i),
              .seconds = 0.7f - 0.07f * static_cast<float>(i),
              .startHz = notes[i],
              .endHz = notes[i],
              .gain = 0.35f,
              .wave = Wave::Triangle,
              .decay = 0.35f});
  AddNoise(out, 0.05f, 0.9f, 0.12f, 0.4f);
  Normalise(out, 0.75f);
  return out;
}

std::vector<float> Miss() {  // a falling "aww"
  std::vector<float> out;
  Add(out, {.seconds = 0.42f,
            .startHz = 392,
            .endHz = 233,
            .gain = 0.5f,
            .wave = Wave::Square,
            .attack = 0.02f,
            .decay = 0.25f});
  Add(out, {.seconds = 0.42f,
            .startHz = 196,
            .endHz = 117,
            .gain = 0.3f,
            .wave = Wave::Triangle,
            .attack = 0.02f,
            .decay = 0.25f});
  Normalise(out, 0.6f);
  return out;
}

std::vector<float> Coins() {  // two bright pings
  std::vector<float> out;
  Add(out, {.seconds = 0.09f, .startHz = 987.77f, .endHz = 987.77f, .gain = 0.5f, .decay = 0.05f});
  Add(out, {.at = 0.08f, .seconds = 0.35f, .startHz = 1318.5f, .endHz = 1318.5f, .gain = 0.5f, .decay = 0.12f});
  Add(out, {.at = 0.08f, .seconds = 0.35f, .startHz = 2637, .endHz = 2637, .gain = 0.12f, .decay = 0.06f});
  Normalise(out, 0.6f);
  return out;
}

std::vector<float> Upgrade() {  // a quick upward sweep with a sparkle at its top
  std::vector<float> out;
  Add(out, {.seconds = 0.26f,
            .startHz = 330,
            .endHz = 990,
            .gain = 0.5f,
            .wave = Wave::Triangle,
            .attack = 0.01f,
            .decay = 0.2f});
  Add(out, {.at = 0.2f, .seconds = 0.25f, .startHz = 1480, .endHz = 1480, .gain = 0.25f, .decay = 0.08f});
  Normalise(out, 0.65f);
  return out;
}

std::vector<float> LevelWon() {  // a short fanfare ending on a held chord
  std::vector<float> out;
  const float notes[] = {392.0f, 523.25f, 659.25f, 783.99f};
  for (int i = 0; i < 4; ++i)
    Add(out, {.at = 0.13f * static_cast<float>(i),
              .seconds = 0.14f,
              .startHz = notes[i],
              .endHz = notes[i],
              .gain = 0.4f,
              .wave = Wave::Square,
              .decay = 0.12f});
  for (float hz : {523.25f, 659.25f, 783.99f, 1046.5f})
    Add(out, {.at = 0.52f,
              .seconds = 0.9f,
              .startHz = hz,
              .endHz = hz,
              .gain = 0.25f,
              .wave = Wave::Triangle,
              .attack = 0.02f,
              .decay = 0.45f});
  Normalise(out, 0.75f);
  return out;
}

std::vector<float> Click() {  // a dry tick
  std::vector<float> out;
  Add(out, {.seconds = 0.03f, .startHz = 2200, .endHz = 1600, .gain = 0.5f, .attack = 0.001f, .decay = 0.008f});
  AddNoise(out, 0, 0.01f, 0.3f, 0.002f);
  Normalise(out, 0.5f);
  return out;
}

}  // namespace

SoundBank SoundBank::Synthesise() {
  SoundBank bank;
  for (Sound sound : kAllSounds) {
    std::vector<float>& samples = bank.samples_[static_cast<size_t>(sound)];
    switch (sound) {
      case Sound::Kick:
        samples = Kick();
        break;
      case Sound::Goal:
        samples = Goal();
        break;
      case Sound::Miss:
        samples = Miss();
        break;
      case Sound::Coins:
        samples = Coins();
        break;
      case Sound::Upgrade:
        samples = Upgrade();
        break;
      case Sound::LevelWon:
        samples = LevelWon();
        break;
      case Sound::Click:
        samples = Click();
        break;
    }
  }
  return bank;
}

}  // namespace engine
