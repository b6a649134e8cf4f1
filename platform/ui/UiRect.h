#pragma once
// A rectangle of the UI: placed inside its parent's rectangle by anchors, a pivot, an anchored
// position and a size delta. Rotation and scale come from the object's transform.
//
// The rect's fields are the layout; the transform's local x and y follow them, so world
// positions of UI objects are screen pixels under a root canvas. Code that moves the transform
// directly (a local position set on a UI object) is taken over into `anchoredPosition` at the
// next layout pass; when both changed since then, the field wins. The pass runs only when some
// value it reads has changed since the last one.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace engine {

/// An axis-aligned rectangle: its lower-left corner and its size.
struct RectArea {
  /// Lower-left corner.
  Vector2 min{0, 0};
  /// Width and height.
  Vector2 size{0, 0};

  /// Upper-right corner.
  Vector2 Max() const { return min + size; }
  /// Centre point.
  Vector2 Center() const { return min + size * 0.5f; }
  /// Whether `point` lies inside or on the border.
  bool Contains(const Vector2& point) const;
};

class UiRect final : public Component {
  ENGINE_COMPONENT(UiRect)

  UiRect() = default;
  /// Copies the authored layout only.
  UiRect(const UiRect& other);

  // The layout. Setting a value marks the layout as changed (the next pass runs); the anchored
  // position is placed at once instead, since nothing else depends on it.

  /// Lower-left anchor as a fraction of the parent rectangle (0..1 per axis).
  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& anchor) { SetLayoutValue(anchorMin_, anchor); }
  /// Upper-right anchor as a fraction of the parent rectangle.
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& anchor) { SetLayoutValue(anchorMax_, anchor); }
  /// The point of this rectangle that the anchored position places, as a fraction of its size.
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(const Vector2& pivot) { SetLayoutValue(pivot_, pivot); }
  /// Position of the pivot relative to the anchors' reference point, in parent units.
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  /// Sets the anchored position and moves the transform at once.
  void SetAnchoredPosition(const Vector2& position);
  /// How much the rectangle exceeds the area between its anchors (its size for point anchors).
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& size) { SetLayoutValue(sizeDelta_, size); }

  /// Goes up whenever a value the layout reads may have changed outside a layout pass: a rect's
  /// anchors, pivot or size, a UI transform moved directly (see the top of the file).
  static uint64_t LayoutInputsVersion() { return layoutInputsVersion_ + Transform::WatchedMoveCount(); }
  /// For tools that write the layout's fields in place (the inspector).
  static void LayoutInputsChanged() { ++layoutInputsVersion_; }
  /// The fields as content names them, for the type registry.
  static Vector2 UiRect::*AnchorMinField() { return &UiRect::anchorMin_; }
  static Vector2 UiRect::*AnchorMaxField() { return &UiRect::anchorMax_; }
  static Vector2 UiRect::*PivotField() { return &UiRect::pivot_; }
  static Vector2 UiRect::*AnchoredPositionField() { return &UiRect::anchoredPosition_; }
  static Vector2 UiRect::*SizeDeltaField() { return &UiRect::sizeDelta_; }

  /// Width and height in own units: the anchors' span of the parent plus `sizeDelta`.
  Vector2 Size() const;
  /// Size().x.
  float Width() const { return Size().x; }
  /// Size().y.
  float Height() const { return Size().y; }
  /// The rectangle in its own local space (origin at the pivot).
  RectArea LocalRect() const;
  /// The size of the parent's rectangle, (0, 0) when the parent has none.
  Vector2 ParentSize() const;
  /// The anchors' reference point in the parent's local space: where the pivot sits when
  /// `anchoredPosition` is zero.
  Vector2 AnchorReference() const;
  /// The rect of the parent object, or nullptr.
  UiRect* ParentRect() const;

  /// The rectangle where the layout places it on a root canvas of `canvasSize` units, in canvas
  /// units from the canvas's lower-left corner: anchors, pivots and anchored positions of the
  /// chain only, leaving out the transforms' rotation and scale (a panel hidden by its scale
  /// keeps its place). A rect under no other rect is taken for the canvas itself.
  RectArea AreaOnCanvas(const Vector2& canvasSize) const;

  /// Brings the transform's local position in line with the layout (see the top of the file).
  void SyncTransform();
  /// SyncTransform for a layout pass that walks down the tree: `parentArea` is the parent's
  /// LocalRect, already worked out (nullptr when the parent has no rect).
  void SyncTransformWithin(const RectArea* parentArea);
  /// LocalRect inside a parent whose LocalRect is `parentArea` (nullptr: no parent rect).
  RectArea LocalRectWithin(const RectArea* parentArea) const;
  /// SyncTransform of the parent rects, outermost first, then of this one.
  void SyncTransformChain();

  /// The four corners in world space (screen pixels under a root canvas), counter-clockwise
  /// from the lower left; brings the transforms of the chain up to date first.
  std::array<Vector2, 4> WorldCorners();
  /// The screen rectangle: the bounds of the world corners.
  RectArea ScreenRect();
  /// Whether the screen point lies on the rectangle as it is drawn (rotation and scale
  /// included); a rectangle squashed to no area contains nothing.
  bool ContainsScreenPoint(const Vector2& point);
  /// ContainsScreenPoint for a rect whose chain is laid out already and whose LocalRect is `local`.
  bool ContainsScreenPointWithin(const RectArea& local, const Vector2& point) const;

 protected:
  void OnEnable() override { SyncTransform(); }

 private:
  friend class Canvas;

  std::array<Vector2, 4> WorldCornersOf(const RectArea& local) const;
  Vector2 AnchorReferenceWithin(const RectArea* parentArea) const;

  void SetLayoutValue(Vector2& field, const Vector2& value) {
    if (field == value) return;
    field = value;
    ++layoutInputsVersion_;
  }

  inline static uint64_t layoutInputsVersion_ = 0;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  bool drivenByCanvas_ = false;  // a root canvas places its own transform
  bool synced_ = false;
  Vector2 lastLocal_{0, 0};
  Vector2 lastAnchored_{0, 0};
  Vector2 lastReference_{0, 0};
  mutable UiRect* parentRect_ = nullptr;
  mutable uint64_t parentRectVersion_ = ~uint64_t{0};  // StructureVersion when parentRect_ was found
  // LocalRect as worked out up the chain, kept until a rect's layout value or some tree's shape
  // changes: rects that follow a target ask for their parent's every frame.
  mutable RectArea localRect_;
  mutable uint64_t localRectInputs_ = ~uint64_t{0};
  mutable uint64_t localRectStructure_ = ~uint64_t{0};
};

// The layout pass calls these for every rect of every frame: inline.

inline RectArea UiRect::LocalRectWithin(const RectArea* parentArea) const {
  Vector2 parentSize = parentArea ? parentArea->size : Vector2(0, 0);
  Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-size * pivot_, size};
}

inline Vector2 UiRect::AnchorReferenceWithin(const RectArea* parentArea) const {
  if (!parentArea) return {0, 0};
  Vector2 low = parentArea->min + anchorMin_ * parentArea->size;
  Vector2 high = parentArea->min + anchorMax_ * parentArea->size;
  return low + (high - low) * pivot_;
}

inline void UiRect::SyncTransformWithin(const RectArea* parentArea) {
  if (drivenByCanvas_) return;
  Transform& transform = Object().GetTransform();
  Vector3 local = transform.LocalPosition();
  Vector2 localXY{local.x, local.y};
  Vector2 reference = AnchorReferenceWithin(parentArea);
  bool moved = synced_ && localXY != lastLocal_;
  bool fieldChanged = anchoredPosition_ != lastAnchored_;
  if (moved && !fieldChanged) {
    // Someone placed the transform itself: that placement becomes the layout.
    anchoredPosition_ = localXY - reference;
    lastLocal_ = localXY;
  } else if (!synced_ || moved || fieldChanged || reference != lastReference_) {
    Vector2 placed = reference + anchoredPosition_;
    transform.PlaceLocalPosition({placed.x, placed.y, local.z});
    lastLocal_ = placed;
  }
  lastAnchored_ = anchoredPosition_;
  lastReference_ = reference;
  synced_ = true;
}

}  // namespace engine
