#pragma once
// The single entry point to the game's sounds: designers wire its Play operations to events (a
// goal's OnBallScored, a relay of the bus's LevelWon, a button's click, ...), and its mute
// button silences them all. Whether the sound is off is kept in the preferences, so a restart
// remembers it.

#include "framework/core/Singleton.h"
#include "platform/audio/Audio.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

class AudioController : public D_Framework::Singleton<AudioController> {
  ENGINE_COMPONENT(AudioController)

  AudioController() = default;
  /// Copies the authored fields only.
  AudioController(const AudioController& other)
      : Singleton(other), muteButton(other.muteButton), mutedMark(other.mutedMark) {}

  /// Authored: the HUD's button that turns the sound off and on again.
  engine::Handle<engine::UiButton> muteButton;
  /// Authored: shown (by its scale) while the sound is off, such as a stroke over a speaker.
  engine::Handle<engine::UiRect> mutedMark;

  void PlayKick() { Play(engine::Sound::Kick); }
  void PlayGoal() { Play(engine::Sound::Goal); }
  void PlayMiss() { Play(engine::Sound::Miss); }
  void PlayCoins() { Play(engine::Sound::Coins); }
  void PlayUpgrade() { Play(engine::Sound::Upgrade); }
  void PlayLevelWon() { Play(engine::Sound::LevelWon); }
  void PlayClick() { Play(engine::Sound::Click); }

  /// Turns the sound off, or on again, and saves the choice. The click that does it is heard
  /// when it turns the sound on.
  void ToggleMute();
  /// Whether the sound is off.
  bool IsMuted() const;

 protected:
  /// Reads the saved choice and wires the mute button.
  void OnCreate() override;

 private:
  void Play(engine::Sound sound);
  /// Shows the muted mark as the engine's flag says.
  void ShowMuted(bool muted);
};
