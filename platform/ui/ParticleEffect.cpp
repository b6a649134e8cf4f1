/*
 * Tracks a play by a flag and its start time; nothing runs per frame, as IsPlaying compares the
 * clock with the start when asked.
 */
#include "platform/ui/ParticleEffect.h"

#include "platform/core/Engine.h"

namespace engine {

namespace {
double Now() { return Engine::HasCurrent() ? Engine::Current().GameTime() : 0; }
}  // namespace

ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : Component(other),
      duration(other.duration),
      loop(other.loop),
      playOnEnable(other.playOnEnable),
      color(other.color) {}

void ParticleEffect::Play() {
  playing_ = true;
  ++playCount_;
  playStart_ = Now();
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::IsPlaying() const {
  if (!playing_) return false;
  // A play that runs out leaves playing_ true; the strict comparison ends it at exactly duration
  // seconds.
  return loop || Now() - playStart_ < static_cast<double>(duration);
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

}  // namespace engine
