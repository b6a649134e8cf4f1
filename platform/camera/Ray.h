#pragma once
// A half-line in world space: where a pointer ray starts and where it heads.

#include "platform/core/Math.h"

namespace engine {

struct Ray {
  /// Start point in world space.
  Vector3 origin{0, 0, 0};
  /// Unit direction in world space.
  Vector3 direction{0, 0, 1};

  /// The point `distance` units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
