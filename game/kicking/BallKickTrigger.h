#pragma once
// A kicker's decision volume: when a ball enters it, the kicker shoots at the goal or passes to
// the next kicker's foot or head, by the player's stat level and the kicker's chances.

#include <cstdint>

#include "game/kicking/IHittable.h"
#include "game/kicking/KickEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// The decision volume of one kicker (its object also carries a trigger collider).
class BallKickTrigger : public engine::Component {
  ENGINE_COMPONENT(BallKickTrigger)

  BallKickTrigger() = default;
  /// Copies the authored thresholds and chances; the copy starts without targets, at level 0.
  BallKickTrigger(const BallKickTrigger& other)
      : Component(other),
        statLevelHitThreshold(other.statLevelHitThreshold),
        statLevelHeadPassThreshold(other.statLevelHeadPassThreshold),
        hitFrequencyPercent(other.hitFrequencyPercent),
        headPassFrequencyPercent(other.headPassFrequencyPercent) {}

  /// Authored: stat level from which this kicker may shoot early instead of passing.
  int32_t statLevelHitThreshold = 10;
  /// Authored: stat level from which this kicker may pass to the next kicker's head.
  int32_t statLevelHeadPassThreshold = 10;
  /// Authored: chance in percent of an early shot once the hit threshold is reached.
  float hitFrequencyPercent = 0;
  /// Authored: chance in percent of a head pass once the head-pass threshold is reached.
  float headPassFrequencyPercent = 0;

  /// Sets the next kicker's foot and head points; a point at the origin counts as absent.
  void SetNextTargetPosition(const engine::Vector3& _nextTargetPosition,
                             const engine::Vector3& _nextTargetSecondaryPosition);
  /// Sets the player's stat level (the smaller of the Force and Accuracy levels).
  void SetStatLevel(int32_t _statLevel) { statLevel = _statLevel; }
  /// Forgets both targets: this kicker shoots every ball.
  void ResetNextTargetPosition();

  /// Shoots or passes `hittable`, drawing each chance it needs from the engine's uniform
  /// random in [0, 100].
  void DecideKick(IHittable& hittable);
  /// The same with the chances drawn from `drawPercent` (called at most twice: the early shot
  /// first, then the head pass).
  template <class DrawPercent>
  void DecideKick(IHittable& hittable, DrawPercent&& drawPercent);

  /// The next kicker's foot point; the origin when this kicker shoots.
  engine::Vector3 NextTargetPosition() const { return nextTargetPosition; }
  /// The next kicker's head point; the origin when there is none.
  engine::Vector3 NextTargetSecondaryPosition() const { return nextTargetSecondaryPosition; }
  /// The stat level last set.
  int32_t StatLevel() const { return statLevel; }

 protected:
  /// A hittable entering the volume gets the decision.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  /// Tells the trace how the ball was played.
  void Announce(KickKind kind) const {
    if (IsAttached()) KickEvents::AnnounceKick(kind, Object());  // a kicker under test may stand alone
  }

  engine::Vector3 nextTargetPosition{0, 0, 0};
  engine::Vector3 nextTargetSecondaryPosition{0, 0, 0};
  int32_t statLevel = 0;
};

template <class DrawPercent>
void BallKickTrigger::DecideKick(IHittable& hittable, DrawPercent&& drawPercent) {
  if (engine::ApproximatelyEqual(nextTargetPosition, engine::Vector3(0, 0, 0))) {
    hittable.Hit(false);
    Announce(KickKind::Shot);
    return;
  }
  if (statLevel >= statLevelHitThreshold && drawPercent() < hitFrequencyPercent) {
    hittable.Hit(false);
    Announce(KickKind::Shot);
    return;
  }
  const bool hasHeadTarget = !engine::ApproximatelyEqual(nextTargetSecondaryPosition, engine::Vector3(0, 0, 0));
  const bool toHead =
      hasHeadTarget && statLevel >= statLevelHeadPassThreshold && drawPercent() < headPassFrequencyPercent;
  hittable.Pass(toHead ? nextTargetSecondaryPosition : nextTargetPosition);
  Announce(toHead ? KickKind::HeadPass : KickKind::FootPass);
}
