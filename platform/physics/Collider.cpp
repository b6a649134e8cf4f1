/*
 * Ties a collider component to its record in the physics world. Enabling creates the record if
 * there is none and switches it on, disabling switches it off, and destruction removes it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
  if (record_ && world_) world_->impl_->DestroyCollider(*record_);
}

Rigidbody* Collider::AttachedRigidbody() const { return physics_detail::NearestActiveBody(Object()); }

void Collider::OnEnable() {
  world_ = &Engine::Current().System<PhysicsWorld>();
  // Created only while there is no record, so enabling again does not add a second one.
  if (!record_) record_ = &world_->impl_->CreateCollider(*this);
  world_->impl_->EnableCollider(*record_);
}

void Collider::OnDisable() {
  if (record_ && world_) world_->impl_->DisableCollider(*record_);
}

void Collider::OnDestroy() {
  if (record_ && world_) world_->impl_->DestroyCollider(*record_);
}

SceneObject& Collision::Object() const { return collider->Object(); }

}  // namespace engine
