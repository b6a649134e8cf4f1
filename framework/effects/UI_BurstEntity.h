#pragma once
// One image of a burst: carried by each image template of UI_BurstController, it flies the image
// from where the burst placed it to the burst's target.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiRect.h"

namespace D_Framework {

/// Moves its own UI rectangle towards a point of its parent's coordinates.
class UI_BurstEntity : public engine::Component {
  ENGINE_COMPONENT(UI_BurstEntity)

  UI_BurstEntity() = default;
  /// A copy looks up its own rectangle on creation.
  UI_BurstEntity(const UI_BurstEntity& other) : Component(other) {}

  /// The image's own rectangle, looked up on creation.
  engine::Handle<engine::UiRect> rectTransform;

  /// Moves the anchored position from where it is now to `target` over `duration` seconds, in
  /// a straight line at constant speed, replacing a move still under way. The last frame's step
  /// is the one before `duration` is reached; whoever hides the image decides when it is gone.
  void MoveToTarget(const engine::Vector2& target, float duration);

 protected:
  /// Looks up the rectangle; an error line when there is none.
  void OnCreate() override;

 private:
  engine::Routine MoveToTargetRoutine(engine::Vector2 target, float duration);

  engine::RoutineHandle moveRoutine;
};

}  // namespace D_Framework
