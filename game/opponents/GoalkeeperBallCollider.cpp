/*
 * Hits the ball first and raises OnBallHit after; a contact without a rigidbody, or without an
 * IHittable beside it, ends early.
 */
#include "game/opponents/GoalkeeperBallCollider.h"

#include "game/kicking/IHittable.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void GoalkeeperBallCollider::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.rigidbody) return;
  IHittable* hittable = collision.rigidbody->Object().GetComponent<IHittable>();
  if (!hittable) return;
  hittable->Hit(true);
  OnBallHit.Invoke();
}
