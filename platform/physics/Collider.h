#pragma once
// The base of the box, sphere and capsule colliders. A collider on an object (or below an object)
// that carries an enabled Rigidbody belongs to the nearest such body and moves with it; any other
// collider is static and follows its transform. Triggers report overlaps and push nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
class BulletWorld;
struct ColliderRecord;
}  // namespace physics_detail

class Collider : public Component {
 public:
  /// A collider's shape as authored, in its object's local units (before the object's scale).
  struct Shape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    /// Box edge lengths.
    Vector3 size{0, 0, 0};
    /// Sphere and capsule radius.
    float radius = 0;
    /// Capsule length from end to end, caps included.
    float height = 0;
    /// Capsule axis: 0 x, 1 y, 2 z.
    int direction = 1;
    bool operator==(const Shape&) const = default;

    /// What keeps the shape out of physics, and the authored field it is about.
    struct Problem {
      const char* field = "";
      /// Empty when the shape is usable.
      std::string message;
    };
    /// Whether the authored sizes make a shape: radii and box edges positive and finite, a
    /// capsule's height finite and not negative, its direction an axis. Physics refuses such a
    /// shape at run time and content review refuses it before.
    Problem FindProblem() const;
  };

  /// Centre of the shape in the object's local space.
  Vector3 center{0, 0, 0};
  /// A trigger reports what enters it and takes no part in contacts.
  bool isTrigger = false;

  ~Collider() override;

  /// The authored shape.
  virtual Shape LocalShape() const = 0;
  /// The enabled body on this object or its nearest parent that has one; nullptr when static.
  Rigidbody* AttachedRigidbody() const;

 protected:
  Collider() = default;
  /// Copies the authored fields only; the copy joins the world when it is enabled.
  Collider(const Collider& other) : Component(other), center(other.center), isTrigger(other.isTrigger) {}

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class physics_detail::BulletWorld;

  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderRecord* record_ = nullptr;
};

}  // namespace engine
