#pragma once
// What an object looks like in the window: a box, sphere, capsule or plane of a size and a
// colour. Headless runs carry it along and never look at it.
//
// `size` is the shape's extent along the object's local axes, before the transform's scale:
//   Box      width, height, depth;
//   Sphere   the diameter on each axis (unequal diameters make an ellipsoid);
//   Capsule  the diameter across x and z, the full height (caps included) along y;
//   Plane    width along x and depth along z, flat at local y = 0, facing up (y is ignored).

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// The kinds of shape the window draws.
enum class ShapeKind { Box, Sphere, Capsule, Plane };

/// A pattern the window paints on a shape's surface pixel by pixel, in the shape's own space (so
/// it turns with the object), at no cost in geometry.
enum class ShapePattern {
  None,
  /// A ball's twelve round panels, centred where a regular icosahedron's corners point.
  BallPanels,
};

/// An axis-aligned box: its centre and half its size on each axis.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  /// Whether `point` lies inside or on the border.
  bool Contains(const Vector3& point) const;
};

class Shape final : public Component {
  ENGINE_COMPONENT(Shape)

  /// Which shape is drawn.
  ShapeKind kind = ShapeKind::Box;
  /// Extent on the local axes, as the comment at the top of the file says per kind.
  Vector3 size{1, 1, 1};
  /// Colour and opacity.
  Color color{1, 1, 1, 1};
  /// Painted over `color` on part of the surface (spheres only; other kinds ignore it).
  ShapePattern pattern = ShapePattern::None;
  /// The pattern's colour (its opacity is the shape's).
  Color patternColor{0, 0, 0, 1};

  Shape() = default;
  Shape(ShapeKind shapeKind, const Vector3& shapeSize, const Color& shapeColor)
      : kind(shapeKind), size(shapeSize), color(shapeColor) {}

  /// The extent as drawn: each axis of `size` made non-negative (NaN counts as 0); a plane has
  /// no height; a capsule is at least as tall as it is wide (it never gets shorter than a sphere).
  Vector3 Dimensions() const;
  /// What makes `size` draw nothing, or a negative extent, for this kind ("size (0.4, -1, 0.4):
  /// a sphere needs each diameter positive and finite"); empty when the size is sound. The axes a
  /// kind ignores (a plane's y) may hold anything, a capsule's height may be 0 (it is then a sphere).
  std::string SizeProblem() const;
  /// The drawn shape's box in the object's local space (centred on the object).
  Bounds LocalBounds() const;
  /// The axis-aligned box around the drawn shape in world space, rotation and scale included.
  Bounds WorldBounds() const;
};

/// The axis-aligned box around `local` after `localToWorld` moved it.
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

/// The name of a shape kind ("Box", "Sphere", "Capsule", "Plane").
const char* ShapeKindName(ShapeKind kind);

}  // namespace engine
