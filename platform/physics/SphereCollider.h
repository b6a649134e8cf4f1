#pragma once
// A sphere collider. Under a non-uniform scale the largest axis scales the radius.

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)
  /// Radius in local units; must be positive.
  float radius = 0.5f;

  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;

  /// The authored shape.
  Shape LocalShape() const override {
    Shape shape;
    shape.kind = Shape::Kind::Sphere;
    shape.radius = radius;
    return shape;
  }
};

}  // namespace engine
