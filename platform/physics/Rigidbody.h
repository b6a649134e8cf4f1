#pragma once
// A rigid body: moves its object under gravity, impulses and contacts. Its colliders are the ones
// on its object and on children that have no body of their own. A kinematic body is moved only by
// code (it follows its transform) and pushes dynamic bodies it runs into.
//
// A body that has stayed nearly still for two seconds (Bullet's deactivation: below 0.8 units and
// 1 radian per second) falls asleep and costs nothing until something wakes it: any write below
// (velocities, impulses, flags, moves, paths), its transform moved by code, or a contact from an
// awake body. A sleeping body keeps its contacts: it stays inside the triggers it rests in.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
class BulletWorld;
struct BodyRecord;
}  // namespace physics_detail

class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody)
  /// Mass in kilograms; must be positive and finite (otherwise 1 is used, with an error line).
  float mass = 1;
  /// Fraction of the linear velocity lost per second, 0 to 1.
  float drag = 0;
  /// Fraction of the angular velocity lost per second, 0 to 1.
  float angularDrag = 0.05f;
  /// Whether gravity accelerates the body (ignored while kinematic).
  bool useGravity = true;
  /// Whether only code moves the body.
  bool isKinematic = false;

  Rigidbody() = default;
  /// Copies the authored fields only.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  /// Linear velocity in units per second.
  Vector3 Velocity() const;
  void SetVelocity(const Vector3& velocity);
  /// Angular velocity in radians per second about the world axes.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& angularVelocity);

  bool UseGravity() const { return useGravity; }
  /// Turns gravity on or off for this body; velocity is left as it is.
  void SetUseGravity(bool enabled);
  bool IsKinematic() const { return isKinematic; }
  /// Makes the body kinematic or dynamic; velocity is left as it is.
  void SetKinematic(bool kinematic);

  /// World position of the body (its object's).
  Vector3 Position() const;
  /// Puts the body at `position` at once, keeping its velocity (a teleport).
  void SetPosition(const Vector3& position);
  /// Moves the body to `position`: a kinematic body sweeps there in the next step (pushing what is
  /// in the way); a dynamic body is put there at once, keeping its velocity.
  void MovePosition(const Vector3& position);
  /// World rotation of the body.
  Quaternion Rotation() const;
  /// Turns the body to `rotation` at once, keeping its angular velocity.
  void SetRotation(const Quaternion& rotation);

  /// Hands the body's position over to code that moves it along a path (a path tween) until the
  /// matching EndDriven: the velocity is set to zero and gravity stops acting, so the body stays
  /// exactly where it is put and its contacts are tested there. Calls nest (two paths at once);
  /// the authored `useGravity` is left as it is.
  void BeginDriven();
  /// Ends one BeginDriven; after the last one gravity acts again, from the velocity the body has.
  void EndDriven();
  /// Whether some path moves the body now.
  bool IsDriven() const { return drivers_ > 0; }

  /// Whether the body rests asleep in the simulation now.
  bool IsSleeping() const;

  /// Changes the velocity by impulse / mass at once. Kinematic bodies ignore impulses.
  void AddImpulseForce(const Vector3& impulse);
  /// Changes the angular velocity by the inverse inertia times `impulse` at once.
  /// Kinematic bodies ignore impulses.
  void AddImpulseTorque(const Vector3& impulse);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_detail::BulletWorld;

  bool ValidInput(const char* operation, const Vector3& value) const;
  void Wake();

  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyRecord* record_ = nullptr;
  // Held here until the body first joins a world, which then takes them over.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 pendingTorqueImpulse_{0, 0, 0};
  int drivers_ = 0;
};

}  // namespace engine
