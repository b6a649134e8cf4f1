#include "platform/ui/CameraClearance.h"

#include "platform/camera/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace engine {

CoveredBands CameraClearance::BandsOn(const Vector2& canvasSize) const {
  CoveredBands bands;
  if (!(canvasSize.y > 0)) return bands;
  if (const UiRect* top = topPanel.Get()) bands.top = 1.0f - top->AreaOnCanvas(canvasSize).min.y / canvasSize.y;
  if (const UiRect* bottom = bottomPanel.Get()) bands.bottom = bottom->AreaOnCanvas(canvasSize).Max().y / canvasSize.y;
  return bands;  // the camera keeps each share in its range
}

void CameraClearance::Apply() const {
  Camera* camera = Camera::Main();
  const Canvas* canvas = OwnCanvas();
  if (!camera || !canvas) return;
  const Vector2 screen = Screen::Size();
  // Canvas layouts scale with the screen, so any height does for the reference screen.
  const Vector2 reference =
      camera->referenceAspect > 0 ? Vector2(screen.y * camera->referenceAspect, screen.y) : screen;
  camera->SetCoveredBands(BandsOn(canvas->Size()), BandsOn(canvas->SizeOn(reference)));
}

Canvas* CameraClearance::OwnCanvas() const { return Object().GetComponentInParent<Canvas>(); }

}  // namespace engine
