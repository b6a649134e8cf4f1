/*
 * Mixes the engine's sounds into one mono float stream inside SDL's audio callback. Play fills the
 * next voice slot while holding the device lock, and the callback adds what is left of that voice
 * to its buffers until it runs out. A voice points at the bank's samples instead of copying them,
 * so the bank is filled before the device opens and must not change while voices play.
 */
#include "app/window/SdlAudio.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

namespace app {

void SdlAudio::Close() {
  // Closing the device ends its callback, so the voices below can be cleared without the lock.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  subsystemStarted_ = false;
  voices_ = {};
}

bool SdlAudio::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("cannot start the audio system: ") + SDL_GetError();
    return false;
  }
  subsystemStarted_ = true;
  bank_ = engine::SoundBank::Synthesise();
  SDL_AudioSpec wanted{};
  wanted.freq = engine::SoundBank::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;  // about 12 ms: a kick is heard with the frame that made it
  wanted.callback = &SdlAudio::Mix;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // With no allowed changes, SDL converts to the hardware's format itself, so the callback can
  // rely on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (!device_) {
    error = std::string("cannot open an audio device: ") + SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::string SdlAudio::DriverName() const {
  const char* name = device_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

void SdlAudio::Play(engine::Sound sound) {
  if (!device_) return;
  const std::vector<float>& samples = bank_.Samples(sound);
  SDL_LockAudioDevice(device_);
  // The oldest voice gives way when all are busy.
  voices_[nextVoice_] = {samples.data(), samples.size(), 0};
  nextVoice_ = (nextVoice_ + 1) % voices_.size();
  SDL_UnlockAudioDevice(device_);
  ++started_[static_cast<size_t>(sound)];
}

void SdlAudio::Mix(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudio*>(self)->MixInto(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

void SdlAudio::MixInto(float* out, size_t frames) {
  std::memset(out, 0, frames * sizeof(float));
  for (Voice& voice : voices_) {
    if (!voice.samples) continue;
    // With buffers of 512 frames, a voice of 1200 samples adds 512, 512 and then 176; the rest of
    // that last buffer keeps its zeros or the other voices.
    const size_t count = std::min(frames, voice.length - voice.position);
    for (size_t i = 0; i < count; ++i) out[i] += voice.samples[voice.position + i];
    voice.position += count;
    if (voice.position >= voice.length) voice = {};
  }
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app
