/*
 * Raises the kick point's event for objects carrying an IHittable and ignores other colliders.
 */
#include "game/kicking/BallKickPoint.h"

#include "game/kicking/IHittable.h"
#include "platform/physics/Collider.h"

void BallKickPoint::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().GetComponent<IHittable>() == nullptr) return;
  if (OnHittableDetected.HasSubscribers()) OnHittableDetected.Invoke();
}
