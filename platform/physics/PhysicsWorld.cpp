/*
 * Passes each call on to the BulletWorld that this class owns, so users of the public header need
 * no Bullet types. Rigidbody and Collider are friends and call impl_ directly for their records.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletWorld.h"

namespace engine {

// The engine is not kept: the BulletWorld is built without it.
PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : impl_(std::make_unique<physics_detail::BulletWorld>()) {}

// Defined here because unique_ptr needs the complete BulletWorld type to delete it, and the header
// only declares that class.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float fixedStep) { impl_->Step(fixedStep); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers hitTriggers) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

Vector3 PhysicsWorld::Gravity() const { return impl_->Gravity(); }
void PhysicsWorld::SetGravity(const Vector3& gravity) { impl_->SetGravity(gravity); }

bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->LayersCollide(a, b); }
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) { impl_->SetLayersCollide(a, b, collide); }
uint32_t PhysicsWorld::CollisionMaskOf(int layer) const { return impl_->CollisionMaskOf(layer); }

bool PhysicsWorld::QueriesHitTriggers() const { return impl_->QueriesHitTriggers(); }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->SetQueriesHitTriggers(hit); }

int PhysicsWorld::BodyCount() const { return impl_->BodyCount(); }
int PhysicsWorld::ColliderCount() const { return impl_->ColliderCount(); }

}  // namespace engine
