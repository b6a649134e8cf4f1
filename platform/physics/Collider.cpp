/*
 * Checks authored collider shapes and keeps each collider tied to one record in the Bullet world.
 * The record is made on the first enable, taken out of play and brought back by later disables and
 * enables, and released on destruction. Before that first enable the other callbacks have nothing
 * to act on.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// Returns the first problem found and tests only the fields the kind uses, so a box with radius 0
// passes.
Collider::Shape::Problem Collider::Shape::FindProblem() const {
  // NaN fails both tests; infinity passes `v > 0`, so isfinite has to catch it.
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  switch (kind) {
    case Kind::Box:
      if (!positive(size.x) || !positive(size.y) || !positive(size.z))
        return {"size", Format("size ({0}, {1}, {2}) must be positive and finite", size.x, size.y, size.z)};
      break;
    case Kind::Sphere:
      if (!positive(radius)) return {"radius", "radius " + ToText(radius) + " must be positive and finite"};
      break;
    case Kind::Capsule:
      if (!positive(radius)) return {"radius", "radius " + ToText(radius) + " must be positive and finite"};
      // Zero is allowed: radius 0.5 with height 0 passes, since a short capsule counts as a
      // sphere.
      if (!std::isfinite(height) || height < 0)
        return {"height", "height " + ToText(height) + " must be zero or more and finite"};
      if (direction < 0 || direction > 2)
        return {"direction", "direction " + ToText(direction) + " must be 0 (x), 1 (y) or 2 (z)"};
      break;
  }
  return {};
}

Collider::~Collider() {
  if (record_ && world_) world_->impl_->DestroyCollider(*record_);
}

Rigidbody* Collider::AttachedRigidbody() const { return physics_detail::NearestActiveBody(Object()); }

void Collider::OnEnable() {
  world_ = &Engine::Current().System<PhysicsWorld>();
  // Re-enabling reuses the record, so one collider never asks for a second while it holds one.
  if (!record_) record_ = &world_->impl_->CreateCollider(*this);
  world_->impl_->EnableCollider(*record_);
}

void Collider::OnDisable() {
  if (record_ && world_) world_->impl_->DisableCollider(*record_);
}

void Collider::OnDestroy() {
  if (record_ && world_) world_->impl_->DestroyCollider(*record_);
}

// Dereferences `collider` unchecked, so it must be set before this is called.
SceneObject& Collision::Object() const { return collider->Object(); }

}  // namespace engine
