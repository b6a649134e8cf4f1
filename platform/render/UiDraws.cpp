/*
 * Flattens the UI tree into a list of polygons and labels, in which later entries lie on top.
 * CollectFrom carries down whether a canvas is above, finds the object's rectangle and hands it
 * with each image or label to AddImage or AddLabel before it visits the children. Partly filled
 * images and vector images are outlined in a unit square, which At maps onto the rectangle's world
 * corners. AddPolygon and AddRing split outlines to fit the fixed point array of a UiDraw.
 */
#include "platform/render/UiDraws.h"

#include <cmath>
#include <tuple>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// The point at (u, v) of the rectangle, (0, 0) its lower-left and (1, 1) its upper-right
// corner; follows the rectangle's rotation and scale.
Vector2 At(const std::array<Vector2, 4>& c, float u, float v) {
  Vector2 bottom = c[0] + (c[1] - c[0]) * u;
  Vector2 top = c[3] + (c[2] - c[3]) * u;
  return bottom + (top - bottom) * v;
}

// Where the ray from the centre at `degrees` clockwise from straight up leaves the unit square.
Vector2 RadialEdge(float degrees) {
  float radians = degrees * kDegToRad;
  Vector2 direction{std::sin(radians), std::cos(radians)};
  // Dividing by the larger component stretches the direction until it meets a side of the square:
  // 90 degrees ends at (1, 0.5), 45 degrees in the corner (1, 1).
  float reach = std::fabs(direction.x) > std::fabs(direction.y) ? std::fabs(direction.x) : std::fabs(direction.y);
  return Vector2(0.5f, 0.5f) + direction * (0.5f / reach);
}

// The fan starts with the centre and the middle of the top edge, takes in the corners already
// passed and ends where the sweep stands. Fill 0.25 sweeps 90 degrees and gives four points:
// centre, top middle, corner (1, 1) and (1, 0.5). Past 315 degrees there are 7, the most, which
// fits `out`.
int RadialOutline(const std::array<Vector2, 4>& c, float fill, std::array<Vector2, 8>& out) {
  // The square's corners in the order the sweep passes them, with their angles.
  constexpr struct { float degrees, u, v; } kCorners[] = {{45, 1, 1}, {135, 1, 0}, {225, 0, 0}, {315, 0, 1}};
  float sweep = fill * 360.0f;
  int n = 0;
  out[n++] = At(c, 0.5f, 0.5f);
  out[n++] = At(c, 0.5f, 1.0f);
  for (const auto& corner : kCorners)
    if (corner.degrees < sweep) out[n++] = At(c, corner.u, corner.v);
  Vector2 end = RadialEdge(sweep);
  out[n++] = At(c, end.x, end.y);
  return n;
}

Color Tinted(const Color& shape, const Color& tint) {
  return {shape.r * tint.r, shape.g * tint.g, shape.b * tint.b, shape.a * tint.a};
}

void AddPolygon(const Vector2* points, int count, const Color& color, std::vector<UiDraw>& out) {
  // A convex outline longer than a draw holds goes as several fans round its first point.
  UiDraw draw;
  draw.kind = UiDrawKind::Polygon;
  draw.color = color;
  constexpr int kMax = static_cast<int>(std::tuple_size_v<decltype(draw.points)>);
  // Each fan holds the first point and up to 7 more, and the next one starts on the final point of
  // the last, so no wedge is missing. An outline of 20 points has fans starting at 1, 7 and 13; at
  // 19 no third corner is left.
  for (int start = 1; start + 1 < count; start += kMax - 2) {
    int n = 0;
    draw.points[n++] = points[0];
    for (int i = start; i < count && n < kMax; ++i) draw.points[n++] = points[i];
    draw.pointCount = n;
    out.push_back(draw);
  }
}

// `outer` and `inner` must match point for point. Each step between neighbours becomes a quad,
// since one fan would cover the hole, and the remainder joins the last pair to the first.
void AddRing(const Vector2* outer, const Vector2* inner, int count, const Color& color, std::vector<UiDraw>& out) {
  UiDraw draw;
  draw.kind = UiDrawKind::Polygon;
  draw.color = color;
  draw.pointCount = 4;
  for (int i = 0; i < count; ++i) {
    int next = (i + 1) % count;
    draw.points[0] = outer[i], draw.points[1] = outer[next], draw.points[2] = inner[next], draw.points[3] = inner[i];
    out.push_back(draw);
  }
}

void AddVectorImage(const VectorImage& picture, const std::array<Vector2, 4>& corners, const Color& tint,
                    std::vector<UiDraw>& out) {
  static thread_local std::vector<Vector2> outline;  // kept between frames: no allocation once warm
  for (const VectorShape& shape : picture.shapes) {
    Color color = Tinted(shape.color, tint);
    if (!(color.a > 0)) continue;
    outline.clear();
    int count = VectorShapeOutline(shape, outline);
    for (Vector2& point : outline) point = At(corners, point.x, point.y);
    if (shape.kind == VectorShapeKind::Ring && count > 0)
      AddRing(outline.data(), outline.data() + count / 2, count / 2, color, out);
    else if (count >= 3)
      AddPolygon(outline.data(), count, color, out);
  }
}

void AddImage(const UiImage& image, UiRect& rect, std::vector<UiDraw>& out) {
  Color color = image.DrawnColor();
  if (!(color.a > 0)) return;
  // A sprite is drawn whole: the fill method and amount apply just to plain images.
  if (image.sprite) {
    AddVectorImage(*image.sprite, rect.WorldCorners(), color, out);
    return;
  }
  UiDraw draw;
  draw.kind = UiDrawKind::Polygon;
  draw.color = color;
  draw.pointCount = FilledOutline(rect.WorldCorners(), image.fillMethod, image.FillAmount(), draw.points);
  if (draw.pointCount > 0) out.push_back(draw);
}

void AddLabel(const UiText& text, UiRect& rect, std::vector<UiDraw>& out) {
  Color color = text.DrawnColor();
  if (!(color.a > 0) || text.text.empty()) return;
  UiDraw draw;
  draw.kind = UiDrawKind::Label;
  draw.color = color;
  std::array<Vector2, 4> corners = rect.WorldCorners();
  for (int i = 0; i < 4; ++i) draw.points[i] = corners[i];
  draw.pointCount = 4;
  draw.label = &text;
  // The absolute value keeps the glyph height positive when the label is mirrored; a scale of 0
  // makes `pixelSize` 0, which drops the label at the end.
  const float scale = std::fabs(text.GetTransform().LossyScale().y);
  draw.pixelSize = text.fontSize * scale;
  if (text.outlineWidth > 0) {
    draw.outlinePixels = text.outlineWidth * scale;
    draw.outlineColor = text.DrawnOutlineColor();
  }
  if (draw.pixelSize > 0) out.push_back(draw);
}

void CollectFrom(const SceneObject& object, bool underCanvas, std::vector<UiDraw>& out) {
  if (!object.ActiveInHierarchy()) return;
  UiRect* rect = nullptr;
  for (const auto& component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    // `underCanvas` is this call's own copy, so a canvas counts for its object and those below but
    // not for siblings. The drawing waits for a second pass because the canvas or rectangle may
    // come after the image in component order.
    if (ComponentAs<Canvas>(component.get())) underCanvas = true;
    if (!rect) rect = ComponentAs<UiRect>(component.get());
  }
  if (underCanvas && rect)
    for (const auto& component : object.Components()) {
      if (!component->IsActiveAndEnabled()) continue;
      if (const auto* image = ComponentAs<UiImage>(component.get()))
        AddImage(*image, *rect, out);
      else if (const auto* text = ComponentAs<UiText>(component.get()))
        AddLabel(*text, *rect, out);
    }
  for (const auto& child : object.Children()) CollectFrom(*child, underCanvas, out);
}

}  // namespace

int FilledOutline(const std::array<Vector2, 4>& corners, FillMethod method, float fill, std::array<Vector2, 8>& out) {
  // Tested before the check for an empty fill, so that method None shows the whole rectangle even
  // at fill 0.
  if (method == FillMethod::None || fill >= 1.0f) {
    for (int i = 0; i < 4; ++i) out[i] = corners[i];
    return 4;
  }
  // Written as a negation so that a NaN fill shows nothing.
  if (!(fill > 0)) return 0;
  switch (method) {
    case FillMethod::Horizontal:
      out[0] = At(corners, 0, 0), out[1] = At(corners, fill, 0), out[2] = At(corners, fill, 1),
      out[3] = At(corners, 0, 1);
      return 4;
    case FillMethod::Vertical:
      out[0] = At(corners, 0, 0), out[1] = At(corners, 1, 0), out[2] = At(corners, 1, fill),
      out[3] = At(corners, 0, fill);
      return 4;
    case FillMethod::Radial360:
      return RadialOutline(corners, fill, out);
    case FillMethod::None:
      break;
  }
  return 0;
}

void CollectUiDraws(const Scene& scene, std::vector<UiDraw>& out) {
  out.clear();
  for (const auto& root : scene.Roots()) CollectFrom(*root, false, out);
}

}  // namespace engine
