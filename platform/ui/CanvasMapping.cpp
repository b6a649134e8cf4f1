/*
 * Converts camera pixels to canvas units and moves the origin from the lower-left corner to the
 * centre. The world-point version projects through the camera first, then shares the same
 * conversion.
 */
#include "platform/ui/CanvasMapping.h"

#include "platform/camera/Camera.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"

namespace engine {

Vector2 ScreenPointToCentredAnchoredPosition(const Vector2& screenPoint, const UiRect& canvasRect, int pixelWidth,
                                             int pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) {
    Log::Error(Format("ScreenPointToCentredAnchoredPosition: the pixel size must be positive, got {0} x {1}",
                      pixelWidth, pixelHeight));
    return {0, 0};
  }
  Vector2 size = canvasRect.Size();
  float unitsPerPixelX = size.x / static_cast<float>(pixelWidth);
  float unitsPerPixelY = size.y / static_cast<float>(pixelHeight);
  // On a 1080 x 1920 root canvas, whose sizeDelta equals its size, a 540 x 960 camera has 2 units
  // per pixel: pixel (270, 480) becomes (540, 960) - (540, 960) = (0, 0).
  return {screenPoint.x * unitsPerPixelX - canvasRect.SizeDelta().x * 0.5f,
          screenPoint.y * unitsPerPixelY - canvasRect.SizeDelta().y * 0.5f};
}

Vector2 WorldPointToCentredAnchoredPosition(const Vector3& worldPoint, const Camera& camera, const UiRect& canvasRect) {
  Vector3 screen = camera.WorldToScreenPoint(worldPoint);
  return ScreenPointToCentredAnchoredPosition({screen.x, screen.y}, canvasRect, camera.PixelWidth(),
                                              camera.PixelHeight());
}

}  // namespace engine
