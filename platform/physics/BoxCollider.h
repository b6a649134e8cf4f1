#pragma once
// A box collider: an axis-aligned box in its object's local space.

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)
  /// Edge lengths in local units; each must be positive.
  Vector3 size{1, 1, 1};

  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

  /// The authored shape.
  Shape LocalShape() const override {
    Shape shape;
    shape.kind = Shape::Kind::Box;
    shape.size = size;
    return shape;
  }
};

}  // namespace engine
