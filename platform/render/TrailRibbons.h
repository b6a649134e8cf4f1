#pragma once
// What the window draws of the trails in one frame: each trail as a ribbon through its points
// and its object's position, turned to face the viewer, narrowing and fading with age.

#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Scene;
class TrailRenderer;

/// One corner of a ribbon triangle, in world space.
struct RibbonVertex {
  Vector3 position{0, 0, 0};
  Color color;
};

/// Appends the triangles (a list, three vertices each) of `trail`'s ribbon at game time `now`
/// as seen from the world point `viewer`: from the object's position (age 0) through the
/// points, newest first; a point's age over the trail's `time` picks its width and colour.
/// Returns the number of vertices added (0 for a trail of fewer than two places).
int AppendTrailRibbon(const TrailRenderer& trail, double now, const Vector3& viewer, std::vector<RibbonVertex>& out);

/// Clears `out`, then appends the ribbons of every enabled trail on an active object, scene order.
void CollectTrailRibbons(const Scene& scene, double now, const Vector3& viewer, std::vector<RibbonVertex>& out);

}  // namespace engine
