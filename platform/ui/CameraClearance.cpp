/*
 * Turns the two panels' positions into shares of the canvas height and passes them to the main
 * camera. OnLateFrame compares the current inputs with those recorded by the last Apply and
 * measures again only when one differs.
 */
#include "platform/ui/CameraClearance.h"

#include "platform/camera/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace engine {

CoveredBands CameraClearance::BandsOn(const Vector2& canvasSize) const {
  CoveredBands bands;
  if (!(canvasSize.y > 0)) return bands;
  // With a canvas 2000 units high, a top panel whose lower edge is at 1800 covers 1 - 0.9 = 0.1 of
  // the height.
  if (const UiRect* top = topPanel.Get()) bands.top = 1.0f - top->AreaOnCanvas(canvasSize).min.y / canvasSize.y;
  if (const UiRect* bottom = bottomPanel.Get()) bands.bottom = bottom->AreaOnCanvas(canvasSize).Max().y / canvasSize.y;
  return bands;  // the camera keeps each share in its range
}

Camera* CameraClearance::MainCamera() {
  Camera* camera = camera_.Get();
  // The cached camera is kept while it is alive, enabled and active; otherwise Camera::Main
  // chooses again.
  if (!camera || !camera->Enabled() || !camera->Object().ActiveInHierarchy()) {
    camera = Camera::Main();
    camera_ = Handle<Camera>(camera);
  }
  return camera;
}

void CameraClearance::OnLateFrame() {
  // Read before MainCamera() runs, since that call may replace camera_ and hide the change.
  const Camera* cached = camera_.Get();
  if (Screen::Size() == appliedScreen_ && UiSystem::Current().LayoutPasses() == appliedLayoutPass_ &&
      topPanel.Get() == appliedTop_ && bottomPanel.Get() == appliedBottom_ && cached == MainCamera())
    return;
  Apply();
}

void CameraClearance::Apply() {
  Camera* camera = MainCamera();
  const Canvas* canvas = OwnCanvas();
  if (!camera || !canvas) return;
  const Vector2 screen = Screen::Size();
  // Recorded only once camera and canvas exist, so a first attempt without them is repeated next
  // frame.
  appliedScreen_ = screen;
  appliedLayoutPass_ = UiSystem::Current().LayoutPasses();
  appliedTop_ = topPanel.Get();
  appliedBottom_ = bottomPanel.Get();
  // Canvas layouts scale with the screen, so any height does for the reference screen.
  const Vector2 reference =
      camera->referenceAspect > 0 ? Vector2(screen.y * camera->referenceAspect, screen.y) : screen;
  camera->SetCoveredBands(BandsOn(canvas->Size()), BandsOn(canvas->SizeOn(reference)));
}

Canvas* CameraClearance::OwnCanvas() const { return Object().GetComponentInParent<Canvas>(); }

}  // namespace engine
