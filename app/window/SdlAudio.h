#pragma once
// The desktop's speaker: the engine's sounds mixed on SDL's audio device. The sounds are
// synthesised when the device opens; a play starts a voice that the device's thread mixes
// over the others. SDL_AUDIODRIVER chooses the driver ("dummy" plays to nowhere, for tests).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/Audio.h"

namespace app {

class SdlAudio final : public engine::AudioOutput {
 public:
  SdlAudio() = default;
  ~SdlAudio() override { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// Starts SDL's audio and opens the default device; false with a message in `error` when
  /// there is none (the game then plays silent).
  bool Open(std::string& error);
  /// Closes the device and SDL's audio; Open may start them again.
  void Close();
  /// Whether a device is open.
  bool IsOpen() const { return device_ != 0; }
  /// Starts `sound` on the device; with no device it does nothing.
  void Play(engine::Sound sound) override;
  /// Sounds started on the device so far, by sound.
  int StartedCount(engine::Sound sound) const { return started_[static_cast<size_t>(sound)]; }
  /// The name of the driver in use (empty without a device).
  std::string DriverName() const;

 private:
  struct Voice {
    const float* samples = nullptr;
    size_t length = 0, position = 0;
  };
  static void Mix(void* self, uint8_t* stream, int bytes);
  void MixInto(float* out, size_t frames);

  engine::SoundBank bank_;
  uint32_t device_ = 0;
  bool subsystemStarted_ = false;
  // Written by Play under the device's lock, read by the device's thread.
  std::array<Voice, 16> voices_{};
  size_t nextVoice_ = 0;
  std::array<int, engine::kSoundCount> started_{};
};

}  // namespace app
