#pragma once
// The game's sounds: a fixed set, synthesised by the program (no sound files), played through
// whatever output the program attached to the engine (SDL audio on the desktop, Web Audio on
// the page; headless runs attach none). Every play is counted per engine, so runs and tests see
// what was heard; a muted engine counts the sound as muted and sends nothing to the output.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

/// The sounds the game makes.
enum class Sound : uint8_t { Kick, Goal, Miss, Coins, Upgrade, LevelWon, Click };
inline constexpr int kSoundCount = 7;
inline constexpr std::array<Sound, kSoundCount> kAllSounds = {
    Sound::Kick, Sound::Goal, Sound::Miss, Sound::Coins, Sound::Upgrade, Sound::LevelWon, Sound::Click};

/// The sound's name as content and logs write it ("Kick", "LevelWon", ...).
std::string_view SoundName(Sound sound);
/// The sound named `name`; none for an unknown name.
std::optional<Sound> SoundNamed(std::string_view name);

/// The samples of every sound: mono, 32-bit float in -1..1, at kSampleRate.
class SoundBank {
 public:
  static constexpr int kSampleRate = 44100;
  /// Makes every sound from oscillators, envelopes and a fixed noise sequence: the same samples
  /// on every run and machine.
  static SoundBank Synthesise();
  const std::vector<float>& Samples(Sound sound) const { return samples_[static_cast<size_t>(sound)]; }

 private:
  std::array<std::vector<float>, kSoundCount> samples_;
};

/// Where played sounds go: a program's speaker.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts `sound` now, mixed over what is playing.
  virtual void Play(Sound sound) = 0;
};

class Audio {
 public:
  /// Plays `sound` on `engine`: counted, and sent to its output unless muted.
  static void Play(Engine& engine, Sound sound);
  /// The same on the running engine; without one it does nothing.
  static void Play(Sound sound);

  /// Sounds of `sound` sent to the output (or that would have been, with no output) so far.
  static int PlayedCount(Engine& engine, Sound sound);
  /// Every sound sent so far.
  static int PlayedCount(Engine& engine);
  /// Sounds asked for while muted.
  static int MutedCount(Engine& engine);

  /// Whether `engine` is silent.
  static bool Muted(Engine& engine);
  static void SetMuted(Engine& engine, bool muted);

  /// The output `engine`'s sounds go to; nullptr detaches it. The output must outlive the
  /// attachment.
  static void SetOutput(Engine& engine, AudioOutput* output);
};

}  // namespace engine
