/*
 * Flies one burst image along a straight line with a routine that sets its anchored position once
 * per frame, at most one such routine running for each image.
 */
#include "framework/effects/UI_BurstEntity.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace D_Framework {

void UI_BurstEntity::OnCreate() {
  rectTransform = engine::Handle<engine::UiRect>(GetComponent<engine::UiRect>());
  if (rectTransform.Get() == nullptr)
    engine::Log::Error(engine::Format("UI_BurstEntity on \"{0}\": no UiRect on the same object; the image cannot move",
                                      Object().Path()));
}

void UI_BurstEntity::MoveToTarget(const engine::Vector2& target, float duration) {
  if (rectTransform.Get() == nullptr) return;
  // Without this stop, two routines would write the same position every frame.
  if (!moveRoutine.IsEmpty()) StopRoutine(moveRoutine);
  moveRoutine = StartRoutine(MoveToTargetRoutine(target, duration));
}

// Takes `target` by value, since the coroutine outlives the reference given to MoveToTarget.
engine::Routine UI_BurstEntity::MoveToTargetRoutine(engine::Vector2 target, float duration) {
  engine::UiRect* rect = rectTransform.Get();
  const engine::Vector2 start = rect->AnchoredPosition();
  float t = 0;
  // A duration of 0 or less skips the loop, which also keeps the division below from dividing by
  // zero.
  while (t < duration) {
    // Looked up anew after each wait, as the rectangle may have been destroyed meanwhile.
    rect = rectTransform.Get();
    if (rect == nullptr) co_return;
    rect->SetAnchoredPosition(start + (target - start) * std::clamp(t / duration, 0.0f, 1.0f));
    t = t + engine::Time::Delta();
    co_await engine::WaitFrame{};
  }
}

}  // namespace D_Framework
