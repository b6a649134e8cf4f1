#pragma once
// Shorthands for the running engine's physics world: layer collisions, the trigger default of
// queries, and ray casts.

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/physics/RaycastHit.h"

namespace engine {

struct Physics {
  /// PhysicsWorld::Raycast of the running engine.
  static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance = std::numeric_limits<float>::infinity(),
                                           uint32_t layerMask = kAllLayersMask,
                                           QueryTriggers hitTriggers = QueryTriggers::UseGlobal);
  /// Makes layers `a` and `b` pass through each other (or touch again with `ignore` false).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// Whether layers `a` and `b` pass through each other.
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Whether ray casts hit triggers when the caller does not say (true by default).
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
