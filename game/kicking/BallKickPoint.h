#pragma once
// A kick point of a kicker (foot or head): a small trigger volume that tells its kicker when a
// ball reaches it, so the kicker plays the matching kick animation.

#include "game/progress/StatEvent.h"
#include "platform/core/Component.h"

/// A kick point; its object also carries a trigger collider.
class BallKickPoint : public engine::Component {
  ENGINE_COMPONENT(BallKickPoint)

  BallKickPoint() = default;
  /// Subscribers belong to the live point: the copy starts without any.
  BallKickPoint(const BallKickPoint& other) : Component(other) {}

  /// Raised when something hittable enters the volume.
  StatEvent<> OnHittableDetected;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};
