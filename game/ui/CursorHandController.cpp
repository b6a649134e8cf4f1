/*
 * Drives the tutorial hand through its transform alone: scale shows or hides it, rotation mimes
 * the tap. The launch methods start a routine that alternates the two poses with timed turns,
 * while the placement methods set a pose at once. Both go through ToggleClick, which keeps the one
 * turn under way in turnTween.
 */
#include "game/ui/CursorHandController.h"

#include "framework/core/Yield_Utilities.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

namespace {
constexpr int kTapCount = 3;
constexpr float kStepShare = 0.175f;
}  // namespace

void CursorHandController::OnCreate() {
  rt = GetComponent<engine::UiRect>();
  ToggleCursorHand(false);
}

void CursorHandController::ResetTutorialHandPosition() {
  GetTransform().SetLocalPosition({0, 0, 0});
  if (engine::UiRect* rect = rt.Get()) rect->SyncTransform();  // the rect takes the placement over now
  ToggleClick(true, 0);
}

void CursorHandController::SetTutorialHandPosition(const engine::Vector3& position) {
  GetTransform().SetLocalPosition(position);
  if (engine::UiRect* rect = rt.Get()) rect->SyncTransform();
  ToggleClick(false, 0);
}

void CursorHandController::LaunchStartTutorialSequence(float sequenceLength) {
  StartRoutine(TutorialRoutine(sequenceLength));
}

void CursorHandController::LaunchUpgradeTutorialSequence(float sequenceLength) {
  if (upgradeTapRoutinePlayed) return;
  StartRoutine(TutorialRoutine(sequenceLength));
  // Set when the routine starts, not when it ends, so a second request during playback is ignored
  // too.
  upgradeTapRoutinePlayed = true;
}

void CursorHandController::ToggleClick(bool value, float duration) {
  const engine::Vector3 angles = value ? rotationTransitionData.startValue : rotationTransitionData.endValue;
  // A turn still under way ends at its pose first; when its last step falls in this frame (the
  // routine resumes before tweens advance) that is exactly where it would have ended.
  engine::TweenSystem::Current().Complete(turnTween);
  // An exact 0 sets the angles directly and starts no tween, so the pose holds as soon as the call
  // returns.
  if (duration == 0) {
    GetTransform().SetEulerAngles(angles);
    return;
  }
  turnTween = engine::TweenRotation(GetTransform(), angles, duration);
}

void CursorHandController::ToggleCursorHand(bool value) {
  // Hiding by scale leaves the object active.
  const float scale = value ? 1.0f : 0.0f;
  GetTransform().SetLocalScale({scale, scale, scale});
}

engine::Routine CursorHandController::TutorialRoutine(float routineDuration) {
  const float step = kStepShare * routineDuration;
  const engine::WaitForSeconds& wait = D_Framework::Yield_Utilities::Get(step);
  ToggleCursorHand(true);
  for (int taps = 0; taps < kTapCount; ++taps) {
    // After SetTutorialHandPosition the hand is in the rest pose, so this first turn is visible;
    // from the click pose it would have no distance to cover.
    ToggleClick(true, step);
    co_await wait;
    ToggleClick(false, step);
    co_await wait;
  }
  // The loop ends on a turn to the rest pose; the zero duration finishes that turn and restores
  // the click pose before the hand disappears.
  ToggleClick(true, 0);
  ToggleCursorHand(false);
}
