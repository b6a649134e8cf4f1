/*
 * Computes rectangles from anchors, pivot and size, and tests points against them. Local
 * rectangles have their origin at the rect's own pivot and are cached, while AreaOnCanvas works
 * out positions for any canvas size without touching the cache or transforms. World and screen
 * queries first sync the transforms up the parent chain, then map the local corners through the
 * matrix. The Within variants take the area from the caller instead.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

namespace {
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool RectArea::Contains(const Vector2& point) const {
  Vector2 max = Max();
  return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
}

UiRect::UiRect(const UiRect& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_) {}

UiRect* UiRect::ParentRect() const {
  // Kept until some tree changes shape: rects that follow a target ask for it every frame.
  if (parentRectVersion_ != SceneObject::StructureVersion()) {
    // Only the direct parent counts: an object without a UiRect in between ends the chain.
    SceneObject* parent = Object().Parent();
    parentRect_ = parent ? parent->GetComponent<UiRect>() : nullptr;
    parentRectVersion_ = SceneObject::StructureVersion();
  }
  return parentRect_;
}

namespace {

// The parent's local rectangle, worked out up the chain, for callers outside a layout pass.
bool ParentArea(const UiRect& rect, RectArea& area) {
  const UiRect* parent = rect.ParentRect();
  if (parent) area = parent->LocalRect();
  return parent != nullptr;
}

}  // namespace

Vector2 UiRect::ParentSize() const {
  UiRect* parent = ParentRect();
  return parent ? parent->Size() : Vector2(0, 0);
}

Vector2 UiRect::Size() const { return LocalRect().size; }

RectArea UiRect::LocalRect() const {
  // Both stamps must match, because either a layout input or a change of tree shape can alter the
  // result.
  if (localRectInputs_ == layoutInputsVersion_ && localRectStructure_ == SceneObject::StructureVersion())
    return localRect_;
  RectArea area;
  // Asking for the parent's area recurses up the chain, stopping at the first ancestor whose
  // cached rectangle is still current.
  localRect_ = LocalRectWithin(ParentArea(*this, area) ? &area : nullptr);
  localRectInputs_ = layoutInputsVersion_;
  localRectStructure_ = SceneObject::StructureVersion();
  return localRect_;
}

RectArea UiRect::AreaOnCanvas(const Vector2& canvasSize) const {
  const UiRect* parent = ParentRect();
  // The topmost rect stands for the canvas itself and ends the recursion.
  if (!parent) return {{0, 0}, canvasSize};
  const RectArea parentArea = parent->AreaOnCanvas(canvasSize);
  const RectArea parentLocal{-parentArea.size * parent->pivot_, parentArea.size};  // origin at its pivot
  const RectArea local = LocalRectWithin(&parentLocal);
  // A parent area at (0, 0) of 1000 x 2000 with a central pivot has local min (-500, -1000). An
  // anchor reference of (0, 0) and anchored position (0, 100) then put this rect's pivot at (500,
  // 1100) on the canvas.
  const Vector2 pivot = parentArea.min - parentLocal.min + AnchorReferenceWithin(&parentLocal) + anchoredPosition_;
  return {pivot + local.min, local.size};
}

Vector2 UiRect::AnchorReference() const {
  RectArea area;
  return AnchorReferenceWithin(ParentArea(*this, area) ? &area : nullptr);
}

void UiRect::SetAnchoredPosition(const Vector2& position) {
  anchoredPosition_ = position;
  SyncTransform();
}

void UiRect::SyncTransform() {
  // Canvas::ApplyScreen sets this transform itself, and syncing here would overwrite it.
  if (drivenByCanvas_) return;
  RectArea area;
  SyncTransformWithin(ParentArea(*this, area) ? &area : nullptr);
}

void UiRect::SyncTransformChain() {
  // Parents go first, so the whole chain behind LocalToWorld is up to date when corners are read.
  if (UiRect* parent = ParentRect()) parent->SyncTransformChain();
  SyncTransform();
}

std::array<Vector2, 4> UiRect::WorldCorners() {
  SyncTransformChain();
  return WorldCornersOf(LocalRect());
}

std::array<Vector2, 4> UiRect::WorldCornersOf(const RectArea& local) const {
  Vector2 max = local.Max();
  glm::mat4 toWorld = GetTransform().LocalToWorld();
  std::array<Vector2, 4> corners;
  const std::array<Vector2, 4> localCorners = {local.min, Vector2(max.x, local.min.y), max,
                                               Vector2(local.min.x, max.y)};
  for (size_t i = 0; i < corners.size(); ++i) {
    glm::vec4 world = toWorld * glm::vec4(localCorners[i].x, localCorners[i].y, 0, 1);
    corners[i] = {world.x, world.y};
  }
  return corners;
}

RectArea UiRect::ScreenRect() {
  std::array<Vector2, 4> corners = WorldCorners();
  // Taking the extremes of all four corners gives the enclosing upright box when the rect is
  // rotated.
  Vector2 low = corners[0], high = corners[0];
  for (const Vector2& c : corners) {
    low = glm::min(low, c);
    high = glm::max(high, c);
  }
  return {low, high - low};
}

bool UiRect::ContainsScreenPoint(const Vector2& point) {
  SyncTransformChain();
  return ContainsScreenPointWithin(LocalRect(), point);
}

bool UiRect::ContainsScreenPointWithin(const RectArea& local, const Vector2& point) const {
  // The drawn rectangle is a parallelogram: point = c0 + u * edgeU + v * edgeV, inside for u, v in 0..1.
  std::array<Vector2, 4> c = WorldCornersOf(local);
  Vector2 edgeU = c[1] - c[0];
  Vector2 edgeV = c[3] - c[0];
  float area = Cross(edgeU, edgeV);
  // A rect collapsed to a line or point contains nothing, and the division below needs a nonzero
  // area; NaN is rejected too.
  if (!(std::fabs(area) > 1e-12f)) return false;
  Vector2 offset = point - c[0];
  // With c0 at the origin, edgeU (4, 0) and edgeV (0, 2), the area is 8; point (1, 1) gives u = 2
  // / 8 = 0.25 and v = 4 / 8 = 0.5, inside. Mirrored rects work as well, since the signs cancel.
  float u = Cross(offset, edgeV) / area;
  float v = Cross(edgeU, offset) / area;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

}  // namespace engine
