/*
 * Derives a canvas's scale from the screen and reference sizes, and lays the root canvas's
 * rectangle and transform over the screen. Enabling registers the canvas with UiSystem before
 * ApplyScreen runs; disabling removes it again. The scale and size functions also take a
 * hypothetical screen, which lets callers measure a layout without changing it.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor() const { return ScaleFactorOn(Screen::Size()); }

float Canvas::ScaleFactorOn(const Vector2& screen) const {
  // Written as a negated test so that NaN is caught along with zero and negative sizes, before the
  // divisions below.
  if (!(referenceSize.x > 0 && referenceSize.y > 0)) return 1.0f;  // reported in ApplyScreen
  float byWidth = screen.x / referenceSize.x;
  float byHeight = screen.y / referenceSize.y;
  if (scaleMode == CanvasScaleMode::ShortSide) {
    const float expand = byWidth < byHeight ? byWidth : byHeight;
    const float bySide = shortSideUnits > 0 ? std::fmin(screen.x, screen.y) / shortSideUnits : expand;
    // A 1920 x 1080 screen with the default reference gives expand = 0.5625 and bySide = 1080 /
    // 1080 = 1, so the scale is 1 and the short side spans 1080 units. Without a positive
    // shortSideUnits both values are equal and the result is that of Expand.
    return std::fmax(expand, bySide);
  }
  if (byWidth == byHeight) return byWidth;
  if (scaleMode == CanvasScaleMode::Expand) return byWidth < byHeight ? byWidth : byHeight;
  if (scaleMode == CanvasScaleMode::Shrink) return byWidth > byHeight ? byWidth : byHeight;
  float match = Clamp01(matchWidthOrHeight);
  // Blending the logarithms keeps a wide and a tall screen of the same area at the same scale.
  double blended =
      (1.0 - match) * std::log2(static_cast<double>(byWidth)) + match * std::log2(static_cast<double>(byHeight));
  // Width scale 2 and height scale 1 with match 0.5 blend to an exponent of 0.5, a scale of about
  // 1.41.
  return static_cast<float>(std::exp2(blended));
}

Vector2 Canvas::Size() const { return SizeOn(Screen::Size()); }

Vector2 Canvas::SizeOn(const Vector2& screen) const { return screen / ScaleFactorOn(screen); }

bool Canvas::IsRoot() const {
  SceneObject* parent = Object().Parent();
  return !parent || !parent->GetComponentInParent<Canvas>(true);
}

UiRect* Canvas::Rect() const { return GetComponent<UiRect>(); }

void Canvas::OnCreate() {
  if (!Rect()) Object().AddComponent<UiRect>();
  if (!(referenceSize.x > 0 && referenceSize.y > 0))
    Log::Error(
        Format("Canvas on {0}: referenceSize must be above 0 on both axes, got {1} x {2}; "
               "the canvas uses one pixel per unit",
               Object().Path(), referenceSize.x, referenceSize.y));
  if (scaleMode == CanvasScaleMode::ShortSide && !(shortSideUnits > 0))
    Log::Error(Format("Canvas on {0}: shortSideUnits must be above 0, got {1}; the canvas scales as Expand",
                      Object().Path(), shortSideUnits));
}

void Canvas::OnEnable() {
  Engine::Current().System<UiSystem>().AddCanvas(*this);
  ApplyScreen();
}

void Canvas::OnDisable() {
  if (UiSystem* ui = Engine::Current().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::ApplyScreen() {
  UiRect* rect = Rect();
  if (!rect) return;
  bool root = IsRoot();
  // Updated before the early return, so a canvas that has become nested goes back to ordinary
  // rectangle layout.
  rect->drivenByCanvas_ = root;
  if (!root) return;
  float scale = ScaleFactor();
  Vector2 size = Size();
  // Through the setters: rects below measure against the new area.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0, 0});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta(size);
  // Both anchors sit at the parent's lower-left corner and the pivot is central, so half the size
  // puts the rectangle's corner at the origin.
  rect->anchoredPosition_ = size * 0.5f;
  Transform& transform = GetTransform();
  Vector2 screen = Screen::Size();
  // The position is in pixels, not canvas units; only what lies below is multiplied by the scale.
  transform.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  transform.SetLocalRotation(IdentityRotation());
  transform.SetLocalScale({scale, scale, scale});
}

}  // namespace engine
