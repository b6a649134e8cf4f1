#pragma once
// Results and options of physics ray casts.

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

/// Every layer (0 to 31) in a layer mask.
inline constexpr uint32_t kAllLayersMask = 0xFFFFFFFFu;

/// The mask holding only `layer` (0 to 31; other values give an empty mask).
constexpr uint32_t LayerMaskOf(int layer) {
  return layer >= 0 && layer < 32 ? (1u << static_cast<uint32_t>(layer)) : 0u;
}

/// Whether a query hits trigger colliders.
enum class QueryTriggers {
  /// Follow the world's default (`PhysicsWorld::QueriesHitTriggers`).
  UseGlobal,
  /// Triggers are hit like solid colliders.
  Hit,
  /// Triggers are passed through.
  Ignore,
};

/// The nearest collider a ray met. Pointers live no longer than the call that received them.
struct RaycastHit {
  /// The collider hit.
  Collider* collider = nullptr;
  /// The body that collider belongs to, or nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
  /// World point where the ray met the surface.
  Vector3 point{0, 0, 0};
  /// Unit surface normal at that point, facing the ray's origin side.
  Vector3 normal{0, 0, 0};
  /// Distance from the ray's origin to `point`.
  float distance = 0;
};

}  // namespace engine
