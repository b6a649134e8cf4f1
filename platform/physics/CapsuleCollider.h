#pragma once
// A capsule collider: a cylinder with a half sphere on each end, along one local axis.

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
  /// Radius of the cylinder and the caps, in local units; must be positive.
  float radius = 0.5f;
  /// Length from end to end, caps included; below twice the radius the capsule is a sphere.
  float height = 2;
  /// The axis the capsule lies along: 0 x, 1 y, 2 z.
  int direction = 1;

  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider&) = default;

  /// The authored shape.
  Shape LocalShape() const override {
    Shape shape;
    shape.kind = Shape::Kind::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
  }
};

}  // namespace engine
