#pragma once
// A particle effect (bursts on the UI, smoke and fire on the ball). Headless nothing is
// emitted; the effect keeps whether and since when it plays, for drawing and tests.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class ParticleEffect : public Component {
  ENGINE_COMPONENT(ParticleEffect)

  /// Seconds one play lasts.
  float duration = 1.0f;
  /// Plays again and again until stopped.
  bool loop = false;
  /// Starts playing whenever the component becomes enabled on an active object.
  bool playOnEnable = true;
  /// Colour of the particles.
  Color color{1, 1, 1, 1};

  ParticleEffect() = default;
  /// Copies the authored settings; the play state belongs to the live effect.
  ParticleEffect(const ParticleEffect& other);

  /// Starts a play from the beginning (a running one restarts).
  void Play();
  /// Stops at once.
  void Stop();
  /// Whether a play runs: started, not stopped, and looping or within its duration.
  bool IsPlaying() const;
  /// Plays started so far.
  int PlayCount() const { return playCount_; }
  /// Game time at which the last play started; negative before the first.
  double LastPlayTime() const { return playStart_; }

 protected:
  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  bool playing_ = false;
  int playCount_ = 0;
  double playStart_ = -1;
};

}  // namespace engine
