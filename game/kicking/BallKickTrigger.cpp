/*
 * Stores where a kicker may pass and starts the kick decision when a hittable enters the volume.
 */
#include "game/kicking/BallKickTrigger.h"

#include "platform/core/UniformRandom.h"
#include "platform/physics/Collider.h"

void BallKickTrigger::SetNextTargetPosition(const engine::Vector3& _nextTargetPosition,
                                            const engine::Vector3& _nextTargetSecondaryPosition) {
  nextTargetPosition = _nextTargetPosition;
  nextTargetSecondaryPosition = _nextTargetSecondaryPosition;
}

void BallKickTrigger::ResetNextTargetPosition() {
  nextTargetPosition = engine::Vector3(0, 0, 0);
  nextTargetSecondaryPosition = engine::Vector3(0, 0, 0);
}

void BallKickTrigger::DecideKick(IHittable& hittable) {
  // The draw must be strictly below the chance: at 30 percent a draw of 29 succeeds and 30 does
  // not, and 0 percent never succeeds.
  DecideKick(hittable, [] { return engine::UniformRandom::Range(0.0f, 100.0f); });
}

void BallKickTrigger::OnTriggerEnter(engine::Collider& other) {
  if (IHittable* hittable = other.Object().GetComponent<IHittable>()) DecideKick(*hittable);
}
