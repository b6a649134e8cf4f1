/*
 * Counts sound requests and forwards them to an attached output. Output pointer, mute flag and
 * counters live in one AudioState fetched from the engine on each call, so engines do not share
 * them. The output is held as a plain pointer and never deleted here.
 */
#include "platform/audio/Audio.h"

#include "platform/core/Engine.h"

namespace engine {

namespace {

struct AudioState {
  AudioOutput* output = nullptr;
  bool muted = false;
  std::array<int, kSoundCount> played{};
  int mutedRequests = 0;
};

// Indexed by the enumerator's value, so the order must match Sound; a new sound needs its name at
// the same position.
constexpr std::array<std::string_view, kSoundCount> kNames = {"Kick",    "Goal",     "Miss", "Coins",
                                                              "Upgrade", "LevelWon", "Click"};

}  // namespace

std::string_view SoundName(Sound sound) { return kNames[static_cast<size_t>(sound)]; }

std::optional<Sound> SoundNamed(std::string_view name) {
  for (Sound sound : kAllSounds)
    if (SoundName(sound) == name) return sound;
  return std::nullopt;
}

void Audio::Play(Engine& engine, Sound sound) {
  AudioState& state = engine.Local<AudioState>();
  // Returning here keeps muted requests out of the played counts, so each request is counted
  // exactly once.
  if (state.muted) {
    ++state.mutedRequests;
    return;
  }
  ++state.played[static_cast<size_t>(sound)];
  if (state.output) state.output->Play(sound);
}

void Audio::Play(Sound sound) {
  if (Engine::HasCurrent()) Play(Engine::Current(), sound);
}

int Audio::PlayedCount(Engine& engine, Sound sound) {
  return engine.Local<AudioState>().played[static_cast<size_t>(sound)];
}

int Audio::PlayedCount(Engine& engine) {
  int total = 0;
  for (int n : engine.Local<AudioState>().played) total += n;
  return total;
}

int Audio::MutedCount(Engine& engine) { return engine.Local<AudioState>().mutedRequests; }
bool Audio::Muted(Engine& engine) { return engine.Local<AudioState>().muted; }
void Audio::SetMuted(Engine& engine, bool muted) { engine.Local<AudioState>().muted = muted; }
void Audio::SetOutput(Engine& engine, AudioOutput* output) { engine.Local<AudioState>().output = output; }

}  // namespace engine
