/*
 * Builds tweens that read and write one transform property through a small functor holding a
 * handle. Each public function picks the property, asks the current TweenSystem for the tween and
 * sets the transform's object as its target before returning it.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace engine {

namespace {
// A getter and setter pair for one transform property, reached through a weak handle.
template <class Value, Value (Transform::*Read)() const, void (Transform::*Write)(const Value&)>
struct Property {
  TransformRef transform;
  // Once the transform is gone this returns a value-initialised Value, so the caller still gets
  // something to work with.
  Value operator()() const {
    Transform* t = transform.Get();
    return t ? (t->*Read)() : Value();
  }
  void operator()(const Value& value) const {
    if (Transform* t = transform.Get()) (t->*Write)(value);
  }
};

using WorldPosition = Property<Vector3, &Transform::Position, &Transform::SetPosition>;
using LocalPosition = Property<Vector3, &Transform::LocalPosition, &Transform::SetLocalPosition>;
using WorldRotation = Property<Quaternion, &Transform::Rotation, &Transform::SetRotation>;
using LocalScale = Property<Vector3, &Transform::LocalScale, &Transform::SetLocalScale>;

// One functor serves as both getter and setter: the call without arguments reads, the call with a
// value writes. P is named by the caller and Value is deduced from `end`, so `end` must have the
// property's own type.
template <class P, class Value>
Tween Make(Transform& transform, const Value& end, float duration) {
  P property{TransformRef(transform)};
  return TweenSystem::Current().To(property, property, end, duration).SetTarget(transform.Object().GetHandle());
}
}  // namespace

Tween TweenPosition(Transform& transform, const Vector3& end, float duration) {
  return Make<WorldPosition>(transform, end, duration);
}

Tween TweenLocalPosition(Transform& transform, const Vector3& end, float duration) {
  return Make<LocalPosition>(transform, end, duration);
}

// Bypasses Make because rotations go through ToRotation instead of To.
Tween TweenRotation(Transform& transform, const Quaternion& end, float duration) {
  WorldRotation property{TransformRef(transform)};
  return TweenSystem::Current().ToRotation(property, property, end, duration).SetTarget(transform.Object().GetHandle());
}

Tween TweenRotation(Transform& transform, const Vector3& endDegrees, float duration) {
  return TweenRotation(transform, FromEuler(endDegrees), duration);
}

// Vector3(end) puts the same number on all three axes, so a non-uniform starting scale ends
// uniform.
Tween TweenUniformScale(Transform& transform, float end, float duration) {
  return Make<LocalScale>(transform, Vector3(end), duration);
}

Tween TweenLocalScale(Transform& transform, const Vector3& end, float duration) {
  return Make<LocalScale>(transform, end, duration);
}

// Passes the functor once, as the setter: positions come from the path, so the current one is not
// passed as a start.
Tween TweenPathPosition(Transform& transform, std::span<const Vector3> points, float duration, int resolution) {
  WorldPosition property{TransformRef(transform)};
  return TweenSystem::Current()
      .AlongPath(property, points, duration, resolution)
      .SetTarget(transform.Object().GetHandle());
}

}  // namespace engine
