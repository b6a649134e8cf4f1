#pragma once
// What the window draws of the 3D scene in one frame: the unit-mesh pieces of every visible
// shape with their world matrices, in scene order.

#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Math.h"
#include "platform/render/Shape.h"
#include "platform/render/ShapeMesh.h"

namespace engine {

class Scene;

/// One unit mesh to draw.
struct ShapeDraw {
  UnitMesh mesh = UnitMesh::Cube;
  /// Mesh space to world space.
  glm::mat4 model{1.0f};
  /// Carries normals to world space (see NormalMatrix).
  glm::mat3 normalMatrix{1.0f};
  Color color;
  /// Painted over `color` by the window, in mesh space.
  Color patternColor{0, 0, 0, 1};
  ShapePattern pattern = ShapePattern::None;
};

/// Clears `out`, then adds the pieces of every enabled shape on an active object whose colour
/// is not fully transparent, depth-first, roots in order. Shapes on and below an object with an
/// animation controller are drawn in the controller's current pose. `out` keeps its capacity, so a frame
/// that draws no more than an earlier one allocates nothing.
void CollectShapeDraws(const Scene& scene, std::vector<ShapeDraw>& out);

}  // namespace engine
