/*
 * Plays a grow-and-shrink pulse around the scale recorded at creation, keeping its handle so that
 * a new request can replace a running pulse.
 */
#include "game/ui/ScaleController.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

void ScaleController::OnCreate() { initialScaleValue = GetTransform().LocalScale(); }

void ScaleController::ChangeScale() {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  engine::Transform& transform = GetTransform();
  if (tweens.IsAlive(scaleChangeTween)) {
    tweens.Kill(scaleChangeTween);
    transform.SetLocalScale(initialScaleValue);
  }
  const float half = transitionDuration * 0.5f;
  engine::TweenSequence pulse = tweens.Sequence();
  // With a rest scale of 1, a multiplier of 2 and a duration of 1, it grows to 2 in 0.5 s and
  // returns in another 0.5 s.
  pulse.Append(engine::TweenLocalScale(transform, initialScaleValue * scaleMultiplier, half));
  pulse.Append(engine::TweenLocalScale(transform, initialScaleValue, half));
  scaleChangeTween = pulse;
}
