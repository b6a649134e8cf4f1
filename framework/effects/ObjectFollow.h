#pragma once
// The follower of an authored transform, which code may replace at run time.
//
//   follower.SetTarget(&ball.GetTransform());   // from the next frame's step on

#include "framework/effects/AbstractObjectFollow.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace D_Framework {

/// Follows `target`.
class ObjectFollow : public AbstractObjectFollow {
  ENGINE_COMPONENT(ObjectFollow)

  ObjectFollow() = default;
  ObjectFollow(const ObjectFollow& other) : AbstractObjectFollow(other), target(other.target) {}

  /// Authored: the transform followed; none (or destroyed) leaves the follower where it is.
  engine::TransformRef target;

  engine::Transform* Target() const override { return target.Get(); }
  /// Follows `_target` from the next step on (nullptr: stays where it is).
  void SetTarget(engine::Transform* _target) { target = engine::TransformRef(_target); }
};

}  // namespace D_Framework
