#pragma once
// The contact reporter of an opponent character: sits on each of its colliders, hits back every
// ball that touches it, and tells the character's controllers about the contact.

#include "game/progress/StatEvent.h"
#include "platform/core/Component.h"

/// One collider of a goalkeeper or defender; its object also carries a solid collider.
class GoalkeeperBallCollider : public engine::Component {
  ENGINE_COMPONENT(GoalkeeperBallCollider)

  GoalkeeperBallCollider() = default;
  /// Subscribers belong to the live reporter: the copy starts without any.
  GoalkeeperBallCollider(const GoalkeeperBallCollider& other) : Component(other) {}

  /// Raised after a ball has been hit back.
  StatEvent<> OnBallHit;

 protected:
  /// Hits back the hittable on the other side, whatever the force level, then raises OnBallHit.
  void OnCollisionEnter(const engine::Collision& collision) override;
};
