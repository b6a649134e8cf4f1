#pragma once
// A screen-space canvas: the root of a UI tree. Its layout is authored for a reference size
// and scaled to the screen; under it, world positions are screen pixels (bottom-left origin).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class UiRect;

/// How a canvas's scale follows the screen.
enum class CanvasScaleMode {
  /// By the width, the height, or a blend of both (`matchWidthOrHeight`).
  MatchWidthOrHeight,
  /// The smaller of the two scales: the whole reference area is always on screen, and the
  /// canvas grows past it along the screen's longer side.
  Expand,
  /// The larger of the two scales: the canvas never exceeds the reference area and is cut
  /// along the screen's shorter side.
  Shrink,
  /// As Expand, but the screen's short side never spans more than `shortSideUnits`: on
  /// landscape and square screens, where Expand would shrink everything to fit the portrait
  /// reference's height, labels keep a least share of the short side.
  ShortSide,
};

class Canvas final : public Component {
  ENGINE_COMPONENT(Canvas)

  /// The screen size the layout is authored for, in canvas units (both above 0).
  Vector2 referenceSize{1080, 1920};
  /// How the scale follows the screen.
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
  /// With MatchWidthOrHeight: 0 by width, 1 by height, between the two a blend.
  float matchWidthOrHeight = 0.5f;
  /// With ShortSide: the most canvas units the screen's short side spans (above 0).
  float shortSideUnits = 1080.0f;

  Canvas() = default;

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The canvas's size in canvas units: the screen size over the scale factor.
  Vector2 Size() const;
  /// ScaleFactor on a screen of `screen` pixels (both above 0) instead of the current one.
  float ScaleFactorOn(const Vector2& screen) const;
  /// Size on a screen of `screen` pixels (both above 0) instead of the current one.
  Vector2 SizeOn(const Vector2& screen) const;
  /// Whether no other canvas lies above this one (nested canvases are plain rectangles).
  bool IsRoot() const;
  /// The canvas's own rectangle (added on creation when the object has none).
  UiRect* Rect() const;
  /// Lays a root canvas over the screen: its rectangle covers the screen and its transform
  /// maps canvas units to pixels. Runs on creation and at every UI layout pass.
  void ApplyScreen();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
