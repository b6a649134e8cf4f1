#pragma once
// Placing UI over the 3D scene: from a camera's pixels to the anchored position of a rect
// anchored at the centre of a canvas.

#include "platform/core/Math.h"

namespace engine {

class Camera;
class UiRect;

/// The anchored position that puts a rect anchored at the centre of `canvasRect` over the
/// pixel `screenPoint` of a camera of `pixelWidth` x `pixelHeight` pixels: the point scaled by
/// the canvas rect's size over the pixel size, less half the rect's `sizeDelta`. A pixel size
/// that is not positive is refused with an error line and gives (0, 0).
Vector2 ScreenPointToCentredAnchoredPosition(const Vector2& screenPoint, const UiRect& canvasRect, int pixelWidth,
                                             int pixelHeight);

/// The same for a world point seen by `camera` (its depth is ignored).
Vector2 WorldPointToCentredAnchoredPosition(const Vector3& worldPoint, const Camera& camera, const UiRect& canvasRect);

}  // namespace engine
