#pragma once
// Ready-made tweens of a transform, on the running engine's tween system. Each targets the
// transform's object, so destroying the object kills the tween; the setters look the transform
// up through its handle and do nothing once it is gone.

#include <span>

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace engine {

/// Moves the world position to `end` over `duration` seconds.
Tween TweenPosition(Transform& transform, const Vector3& end, float duration);
/// Moves the local position to `end` over `duration` seconds.
Tween TweenLocalPosition(Transform& transform, const Vector3& end, float duration);
/// Turns the world rotation to `end` over `duration` seconds, the shortest way round.
Tween TweenRotation(Transform& transform, const Quaternion& end, float duration);
/// Turns the world rotation to Euler angles `endDegrees` (z, then x, then y), the shortest way.
Tween TweenRotation(Transform& transform, const Vector3& endDegrees, float duration);
/// Scales the local scale to `end` on all three axes over `duration` seconds.
Tween TweenUniformScale(Transform& transform, float end, float duration);
/// Scales the local scale to `end` over `duration` seconds.
Tween TweenLocalScale(Transform& transform, const Vector3& end, float duration);
/// Moves the world position through `points` along a Catmull-Rom path at constant speed.
Tween TweenPathPosition(Transform& transform, std::span<const Vector3> points, float duration, int resolution = 10);

}  // namespace engine
