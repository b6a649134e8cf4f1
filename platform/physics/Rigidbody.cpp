/*
 * Routes body state to one of two places. Until the first enable creates a record, velocities and
 * impulses collect in the component's own fields; from then on reads and writes go to the Bullet
 * body, even while the component is disabled. Writes to a recorded body are followed by a wake or
 * a teleport, and changed flags are synced to the record first.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::IsFinite;
using physics_detail::ToBt;

// The record, held velocities and driver count keep their defaults, so the copy starts at rest and
// undriven. Copying `record_` would leave two components releasing the same body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic) {}

Rigidbody::~Rigidbody() {
  if (record_ && world_) world_->impl_->DestroyBody(*record_);
}

void Rigidbody::OnEnable() {
  world_ = &Engine::Current().System<PhysicsWorld>();
  // The record outlives a disable, so this runs only on the first enable or after the record is
  // gone.
  if (!record_) record_ = &world_->impl_->CreateBody(*this);
  world_->impl_->EnableBody(*record_);
}

void Rigidbody::OnDisable() {
  if (record_ && world_) world_->impl_->DisableBody(*record_);
}

void Rigidbody::OnDestroy() {
  if (record_ && world_) world_->impl_->DestroyBody(*record_);
}

// Guards the setters: a NaN or infinity let into the simulation would spread through later steps.
// On false the caller must leave everything unchanged.
bool Rigidbody::ValidInput(const char* operation, const Vector3& value) const {
  if (IsFinite(value)) return true;
  Log::Error(Format("Rigidbody.{0} on '{1}': ({2}, {3}, {4}) is not finite; ignored", operation, Object().Path(),
                    ToText(value.x), ToText(value.y), ToText(value.z)));
  return false;
}

Vector3 Rigidbody::Velocity() const { return record_ ? FromBt(record_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (!ValidInput("SetVelocity", velocity)) return;
  if (record_) {
    record_->body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity alone would have no effect until
    // something woke it.
    Wake();
  } else {
    velocity_ = velocity;
  }
}

Vector3 Rigidbody::AngularVelocity() const {
  return record_ ? FromBt(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
  if (!ValidInput("SetAngularVelocity", angularVelocity)) return;
  if (record_) {
    record_->body->setAngularVelocity(ToBt(angularVelocity));
    Wake();
  } else {
    angularVelocity_ = angularVelocity;
  }
}

void Rigidbody::SetUseGravity(bool enabled) {
  // The authored field is stored even without a record; with one, the sync carries it over.
  useGravity = enabled;
  if (record_) world_->impl_->SyncSettings(*record_);
  Wake();
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (record_) world_->impl_->SyncSettings(*record_);
  Wake();
}

void Rigidbody::BeginDriven() {
  // Counts rather than flags, so paths may overlap: after two begins and one end the body is still
  // driven. Each begin zeroes the linear velocity again; the angular velocity is left alone.
  ++drivers_;
  SetVelocity(Vector3(0, 0, 0));
  if (record_) world_->impl_->SyncSettings(*record_);
  Wake();
}

void Rigidbody::EndDriven() {
  // Letting the count reach -1 would make the next BeginDriven bring it only to 0, and IsDriven
  // would stay false.
  if (drivers_ == 0) {
    Log::Error(Format("Rigidbody.EndDriven on '{0}': no path drives the body; ignored", Object().Path()));
    return;
  }
  --drivers_;
  if (record_) world_->impl_->SyncSettings(*record_);
  Wake();  // gravity acts again from here
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

void Rigidbody::SetPosition(const Vector3& position) {
  if (!ValidInput("SetPosition", position)) return;
  GetTransform().SetPosition(position);
  // The transform is written first because the teleport takes the pose from it. Unlike
  // MovePosition, this applies to kinematic bodies too.
  if (record_) world_->impl_->TeleportToTransform(*record_);
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!ValidInput("MovePosition", position)) return;
  GetTransform().SetPosition(position);
  // A kinematic body picks the new pose up before the next step and sweeps there.
  if (record_ && !isKinematic) world_->impl_->TeleportToTransform(*record_);
  Wake();
}

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::SetRotation(const Quaternion& rotation) {
  // ValidInput takes three components, so w is tested separately.
  if (!std::isfinite(rotation.w) || !ValidInput("SetRotation", Vector3(rotation.x, rotation.y, rotation.z))) return;
  GetTransform().SetRotation(rotation);
  if (record_) world_->impl_->TeleportToTransform(*record_);
}

void Rigidbody::AddImpulseForce(const Vector3& impulse) {
  if (!ValidInput("AddImpulseForce", impulse)) return;
  if (record_) {
    // `isKinematic` is a public field and may have been changed directly; syncing first makes the
    // kinematic test below see its current value.
    world_->impl_->SyncSettings(*record_);
    if (!record_->kinematic) record_->body->applyCentralImpulse(ToBt(impulse));
    Wake();
    return;
  }
  if (isKinematic) return;
  // Before a record exists the division is done here, with the mass of this moment: impulse (4, 0,
  // 0) on mass 2 adds 2 units per second along x. An unusable mass counts as 1.
  const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
  velocity_ += impulse / m;
}

void Rigidbody::AddImpulseTorque(const Vector3& impulse) {
  if (!ValidInput("AddImpulseTorque", impulse)) return;
  if (!record_) {
    // The inertia is known once the colliders are; the impulse waits for that.
    if (!isKinematic) pendingTorqueImpulse_ += impulse;
    return;
  }
  // A torque needs up-to-date inertia, so an active body with pending changes is refreshed first.
  // An inactive one stays dirty and has its impulse queued below.
  if (record_->active && record_->dirty) world_->impl_->Refresh();
  world_->impl_->SyncSettings(*record_);
  if (record_->kinematic) return;
  if (record_->dirty) {
    record_->pendingTorqueImpulse += impulse;  // the rebuild applies it, and wakes the body
    return;
  }
  record_->body->applyTorqueImpulse(ToBt(impulse));
  Wake();
}

// A body without a record or outside the world reports false, not asleep.
bool Rigidbody::IsSleeping() const { return record_ && record_->inWorld && !record_->body->isActive(); }

// Does nothing without a record, so the setters can call it unconditionally.
void Rigidbody::Wake() {
  if (record_) world_->impl_->Wake(*record_);
}

}  // namespace engine
