#pragma once
// Keeps a scene object glued to another one: after all per-frame work (so the target has moved
// already this frame) the follower takes the target's world position plus an offset in world
// axes and, optionally, the target's world rotation. Its scale and parent are left alone.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Transform;
}

namespace D_Framework {

/// A follower of whatever `Target` names at each step; subclasses say what that is.
class AbstractObjectFollow : public engine::Component {
 public:
  /// Authored: also copy the target's world rotation.
  bool followRotation = true;
  /// Authored: added to the target's world position, in world axes (it does not turn with it).
  engine::Vector3 offset{0, 0, 0};

  /// The object followed, or nullptr (none set, or destroyed): then the follower stays put.
  virtual engine::Transform* Target() const = 0;

 protected:
  AbstractObjectFollow() = default;
  AbstractObjectFollow(const AbstractObjectFollow& other)
      : Component(other), followRotation(other.followRotation), offset(other.offset) {}

  void OnLateFrame() override { FollowStep(); }
  /// One step of following; replaceable by followers that place themselves differently.
  virtual void FollowStep();
};

}  // namespace D_Framework
