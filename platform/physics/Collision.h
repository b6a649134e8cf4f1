#pragma once
// What a component learns when its object's collider starts touching another solid collider.

#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// One contact that began in the last physics step, seen from the side that receives it.
/// The pointers live as long as the callback that receives the record.
struct Collision {
  /// The other side's collider.
  Collider* collider = nullptr;
  /// The other side's body, or nullptr when the other collider is static.
  Rigidbody* rigidbody = nullptr;
  /// World point where the two surfaces meet.
  Vector3 point{0, 0, 0};
  /// Unit world direction from the other side towards the receiving side (how the receiver is pushed).
  Vector3 normal{0, 0, 0};
  /// The other side's velocity minus the receiver's, as they met.
  Vector3 relativeVelocity{0, 0, 0};

  /// The other side's scene object.
  SceneObject& Object() const;
};

}  // namespace engine
