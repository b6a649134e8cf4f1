#pragma once
// Keeps the main camera's framing clear of a canvas's panels along the screen's top and bottom
// edges (a HUD's header and its buttons): it measures the bands the panels cover, on the current
// screen and on one of the camera's reference aspect, and hands both to the camera
// (Camera::SetCoveredBands), which fits its view between them. What the uncovered part of the
// reference screen shows stays in view on every screen, upright or sideways. A camera without a
// reference aspect takes the current screen for it, and so keeps its plain view.

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

class Canvas;
class UiRect;

class CameraClearance final : public Component {
  ENGINE_COMPONENT(CameraClearance)

  /// The panel along the top edge: the band from its lower edge up is covered; empty for none.
  Handle<UiRect> topPanel;
  /// The panel along the bottom edge: the band from its upper edge down is covered; empty for none.
  Handle<UiRect> bottomPanel;

  CameraClearance() = default;
  CameraClearance(const CameraClearance& other)
      : Component(other), topPanel(other.topPanel), bottomPanel(other.bottomPanel) {}

  /// The bands the panels cover on a canvas of `canvasSize` units, as shares of its height.
  CoveredBands BandsOn(const Vector2& canvasSize) const;
  /// Measures the bands and hands them to the main camera (when enabled, and in a late frame
  /// after the screen's size, a layout pass, the panels or the main camera changed).
  void Apply();

 protected:
  void OnEnable() override { Apply(); }
  void OnLateFrame() override;

 private:
  Canvas* OwnCanvas() const;
  Camera* MainCamera();

  // What the last Apply measured on: the panels' areas change only with these.
  Handle<Camera> camera_;
  Vector2 appliedScreen_{-1, -1};
  int64_t appliedLayoutPass_ = -1;
  const UiRect* appliedTop_ = nullptr;
  const UiRect* appliedBottom_ = nullptr;
};

}  // namespace engine
