#pragma once
// Tweens that move a physics body. The body is put at each new point by setting its position
// (a teleport), so its velocity stays what physics makes of it.

#include <span>

#include "platform/physics/Rigidbody.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Tween.h"

namespace engine {

/// Moves `body` through the world `points` (at least 2) along a Catmull-Rom path at constant
/// speed over `duration` seconds, the path measured with `resolution` samples per segment. The
/// tween targets the body's object: destroying it kills the tween; once the body component is
/// gone the updates do nothing. Set the easing on the result (out-quad unless set).
Tween TweenBodyPath(Rigidbody& body, std::span<const Vector3> points, float duration,
                    int resolution = CatmullRomPath::kDefaultResolution);

}  // namespace engine
