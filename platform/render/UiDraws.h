#pragma once
// What the window draws of the UI in one frame: the images of every canvas as coloured
// polygons (plain ones cut to their fill amount, vector images as their pieces) and the text
// labels with their rectangles, in the order they are drawn, bottom first.

#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiImage.h"

namespace engine {

class Scene;
class UiText;

/// What a UI draw item is.
enum class UiDrawKind : uint8_t {
  Polygon,  ///< A filled polygon: a triangle fan round `points[0]`.
  Label,    ///< A text label inside the rectangle `points[0..3]`.
};

/// One thing to draw on the UI, in screen pixels (bottom-left origin).
struct UiDraw {
  UiDrawKind kind = UiDrawKind::Polygon;
  /// Polygon: its outline, a fan round the first point. Label: the rectangle's corners
  /// counter-clockwise from the lower left.
  std::array<Vector2, 8> points{};
  int pointCount = 0;
  /// The colour as drawn, the groups' alpha included.
  Color color;
  /// Label: the text component. Valid only within the call that collected it: use it before
  /// anything can change the scene.
  const UiText* label = nullptr;
  /// Label: glyph height in pixels.
  float pixelSize = 0;
  /// Label: width of the rim round the glyphs in pixels (0: none) and its colour as drawn.
  float outlinePixels = 0;
  Color outlineColor;
};

/// The part of the rectangle `corners` (counter-clockwise from the lower left) that an image
/// with `method` and `fill` (0..1) shows, as a fan round `out[0]`. Returns the number of points;
/// 0 when nothing shows.
int FilledOutline(const std::array<Vector2, 4>& corners, FillMethod method, float fill, std::array<Vector2, 8>& out);

/// Clears `out`, then adds the images and labels that show: enabled, on active objects under a
/// canvas, with a rectangle, not fully transparent, and for labels not empty. Depth-first,
/// roots in order; on one object in component order. Run after the UI layout of the frame.
void CollectUiDraws(const Scene& scene, std::vector<UiDraw>& out);

}  // namespace engine
