#pragma once
// The physics system of an engine: one Bullet dynamics world with the bodies and colliders of the
// live scene. Get it with `engine.System<PhysicsWorld>()`.
//
// Each fixed step: bodies and colliders catch up with their transforms (kinematic bodies and static
// colliders follow them; a dynamic body whose transform was moved by code is teleported there),
// one Bullet step of exactly the fixed length runs, dynamic bodies write their pose back, and then
// trigger-enter and contact-enter callbacks run for the pairs that began touching in this step,
// ordered by the two colliders' creation ids. Touching means the narrow phase found a contact point
// at distance <= 0. Events are collected first and delivered after the step, so callbacks may
// create, deactivate or destroy objects freely.
//
// Who hears about what: a pair needs a body on at least one side. A pair with a trigger gives
// trigger-enter; a pair of solid colliders gives contact-enter when at least one side is a dynamic
// (non-kinematic) body, since only then does anything push. Both sides hear it: every enabled,
// active component of each collider's object, and of its body's object when that differs.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

namespace physics_detail {
class BulletWorld;
}

/// The acceleration of gravity every world starts with.
inline const Vector3 kStartingGravity{0, -9.81f, 0};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One step of exactly `fixedStep` seconds with its callbacks (the engine calls this).
  void PhysicsStep(float fixedStep) override;

  /// The nearest collider on a layer in `layerMask` along the ray from `origin` in `direction`
  /// (need not be unit length) within `maxDistance`, or none.
  std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kAllLayersMask,
                                    QueryTriggers hitTriggers = QueryTriggers::UseGlobal);

  /// Acceleration of gravity, kStartingGravity unless changed.
  Vector3 Gravity() const;
  void SetGravity(const Vector3& gravity);

  /// Whether colliders on layers `a` and `b` touch (all layers do by default). Symmetric.
  bool LayersCollide(int a, int b) const;
  /// Lets layers `a` and `b` touch or pass through each other, for triggers and contacts alike.
  void SetLayersCollide(int a, int b, bool collide);
  /// The mask of layers that touch `layer`.
  uint32_t CollisionMaskOf(int layer) const;

  /// Whether ray casts hit triggers when the caller does not say (true by default).
  bool QueriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);

  /// Bodies in the simulation now.
  int BodyCount() const;
  /// Colliders in the simulation now (static ones and those on bodies).
  int ColliderCount() const;

 private:
  friend class Rigidbody;
  friend class Collider;

  std::unique_ptr<physics_detail::BulletWorld> impl_;
};

}  // namespace engine
