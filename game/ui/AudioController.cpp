/*
 * Keeps the engine's mute flag, the saved preference and the muted mark in step. Creation carries
 * the saved value into the flag and the mark; a click on the button inverts the flag, then saves
 * and shows the result. No copy of the state is held here.
 */
#include "game/ui/AudioController.h"

#include "game/progress/PrefsWrapper.h"
#include "game/progress/SavedKeys.h"
#include "platform/core/Engine.h"

void AudioController::OnCreate() {
  Singleton::OnCreate();
  // A rejected instance must stop here: if it shared the button, one click would toggle twice and
  // change nothing.
  if (WasRejected()) return;
  const bool muted = PrefsWrapper::GetInt(SOUND_MUTED_PREFS_KEY) != 0;
  engine::Audio::SetMuted(engine::Engine::Current(), muted);
  ShowMuted(muted);
  if (engine::UiButton* button = muteButton.Get()) button->AddClickHandler<&AudioController::ToggleMute>(*this);
}

void AudioController::Play(engine::Sound sound) { engine::Audio::Play(sound); }

bool AudioController::IsMuted() const { return engine::Audio::Muted(engine::Engine::Current()); }

void AudioController::ToggleMute() {
  engine::Engine& engine = engine::Engine::Current();
  const bool muted = !engine::Audio::Muted(engine);
  engine::Audio::SetMuted(engine, muted);
  {
    PrefsWrapper::Save save;
    PrefsWrapper::SetInt(SOUND_MUTED_PREFS_KEY, muted ? 1 : 0);
  }
  ShowMuted(muted);
  // Comes after SetMuted has lifted the mute, otherwise this click would be silent.
  if (!muted) engine::Audio::Play(engine, engine::Sound::Click);
}

void AudioController::ShowMuted(bool muted) {
  if (engine::UiRect* mark = mutedMark.Get())
    mark->GetTransform().SetLocalScale(muted ? engine::Vector3(1, 1, 1) : engine::Vector3(0, 0, 0));
}
