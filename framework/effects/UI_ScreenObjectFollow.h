#pragma once
// A UI rectangle glued over a scene object as the main camera sees it: where the goal of the
// current level is on screen, for effects that start there. The rectangle must be anchored at
// the centre of a parent that covers its canvas.
//
// The target is the authored transform, or else the object at `targetScenePath` in the running
// scene, looked up again whenever the one found is gone (objects a template copy makes, such as
// the level's goal, cannot be referenced from the scene's own file).

#include <string>

#include "framework/effects/AbstractObjectFollow.h"
#include "platform/camera/Camera.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace D_Framework {

/// Places its own UiRect over the screen point of the target's world position plus `offset`.
/// `followRotation` does not apply: the rectangle keeps its own rotation.
class UI_ScreenObjectFollow : public AbstractObjectFollow {
  ENGINE_COMPONENT(UI_ScreenObjectFollow)

  UI_ScreenObjectFollow() = default;
  UI_ScreenObjectFollow(const UI_ScreenObjectFollow& other)
      : AbstractObjectFollow(other), target(other.target), targetScenePath(other.targetScenePath) {}

  /// Authored: the transform followed.
  engine::TransformRef target;
  /// Authored: the path from the scene root of the object followed while `target` is none.
  std::string targetScenePath;

  engine::Transform* Target() const override;

 protected:
  /// Finds its own rectangle and the canvas above it; an error line when either is missing.
  void OnCreate() override;
  void FollowStep() override;

 private:
  engine::Handle<engine::UiRect> rect;
  engine::Handle<engine::UiRect> canvasRect;
  mutable engine::TransformRef found;
  engine::Handle<engine::Camera> camera;
};

}  // namespace D_Framework
