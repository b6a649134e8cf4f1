#pragma once
// Tweens that move a physics body. The body is put at each new point by setting its position
// (a teleport). While a tween drives it the body carries no velocity of its own and gravity does
// not act on it, so each physics step tests its contacts where the tween put it; once the last
// tween driving it dies, physics takes over from rest (or from whatever velocity the tween's
// callbacks gave it).

#include <span>

#include "platform/physics/Rigidbody.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Tween.h"

namespace engine {

/// Moves `body` through the world `points` (at least 2) along a Catmull-Rom path at constant
/// speed over `duration` seconds, the path measured with `resolution` samples per segment. The
/// tween targets the body's object: destroying it kills the tween; once the body component is
/// gone the updates do nothing. The body is driven (Rigidbody::BeginDriven) from now until the
/// tween dies. Set the easing on the result (out-quad unless set).
Tween TweenBodyPath(Rigidbody& body, std::span<const Vector3> points, float duration,
                    int resolution = CatmullRomPath::kDefaultResolution);

}  // namespace engine
