#pragma once
// A picture drawn from flat shapes: rectangles (rounded or not), ellipses, rings and convex
// polygons, each with its colour, laid out in the image's unit square. UI images show one
// stretched over their rectangle and tinted by their colour, so icons, coins, a hand or a
// panel's frame are authored in content like every other asset, and need no image files.

#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace engine {

/// The kinds of piece a vector image is made of.
enum class VectorShapeKind {
  Rect,     ///< A rectangle, its corners rounded by `cornerRadius`.
  Ellipse,  ///< The ellipse inside `size`.
  Ring,     ///< The band `thickness` wide inside the edge of the ellipse inside `size`.
  Polygon,  ///< The convex outline `points`, in units of `size` round `center`.
};

/// One piece of a vector image. Coordinates are in the image's unit square: (0, 0) its
/// lower-left corner, (1, 1) its upper-right one.
struct VectorShape {
  VectorShapeKind kind = VectorShapeKind::Rect;
  /// Where the piece's middle is.
  Vector2 center{0.5f, 0.5f};
  /// Its width and height.
  Vector2 size{1, 1};
  /// Degrees counter-clockwise about `center`.
  float rotation = 0;
  /// Rect: the radii of the rounded corners across and up (each at most half the side). The
  /// square is stretched over the image's rectangle, so a rectangle four times wider than tall
  /// gets round corners from radii such as (0.05, 0.2).
  Vector2 cornerRadius{0, 0};
  /// Ring: the band's width.
  float thickness = 0.1f;
  /// Polygon: the corners in order, each from -0.5 to 0.5 of `size` about `center`; convex.
  std::vector<Vector2> points;
  /// Colour and opacity; the image's own colour tints it.
  Color color{1, 1, 1, 1};
};

class VectorImage : public Asset {
 public:
  /// The pieces, drawn in this order (later ones on top).
  std::vector<VectorShape> shapes;

  std::string_view TypeName() const override { return "VectorImage"; }
};

/// Segments of a full turn for round outlines (ellipses, rings, rounded corners take a quarter).
inline constexpr int kVectorRoundSegments = 32;

/// Appends the outline of `shape` in the unit square to `out` as a convex polygon (Rect,
/// Ellipse, Polygon) and returns its point count; a Ring gives its outer outline then its
/// inner one, kVectorRoundSegments points each. A shape with no area gives 0 points.
int VectorShapeOutline(const VectorShape& shape, std::vector<Vector2>& out);

}  // namespace engine
