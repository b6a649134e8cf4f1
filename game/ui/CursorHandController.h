#pragma once
// The tutorial hand: a hand image that mimes tapping. A tutorial routine shows it, rocks it three
// times between the click pose and the rest pose and hides it again; the HUD places it first.

#include "game/ui/TransitionData.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/UiRect.h"

class CursorHandController : public engine::Component {
  ENGINE_COMPONENT(CursorHandController)

  CursorHandController() = default;
  /// Copies the authored poses only.
  CursorHandController(const CursorHandController& other)
      : Component(other), rotationTransitionData(other.rotationTransitionData) {}

  /// Authored: `startValue` the Euler angles (degrees) of the click pose, `endValue` those of
  /// the rest pose.
  Vector3TransitionData rotationTransitionData;

  /// To the origin of the parent, in the click pose at once.
  void ResetTutorialHandPosition();
  /// To `position` in the parent's space, in the rest pose at once (also while hidden).
  void SetTutorialHandPosition(const engine::Vector3& position);
  /// Plays the tutorial routine over `sequenceLength` (its six steps take 1.05 x that).
  void LaunchStartTutorialSequence(float sequenceLength);
  /// Plays the tutorial routine unless it played since the last ResetUpgradeRoutineFlag.
  void LaunchUpgradeTutorialSequence(float sequenceLength);
  /// Lets the upgrade hint play once more.
  void ResetUpgradeRoutineFlag() { upgradeTapRoutinePlayed = false; }
  /// Whether the upgrade hint played since the flag was last cleared.
  bool UpgradeTapRoutinePlayed() const { return upgradeTapRoutinePlayed; }

 protected:
  /// Looks up the rectangle and hides the hand.
  void OnCreate() override;

 private:
  /// Turns to the click pose (`value`) or the rest pose over `duration` seconds, the shortest
  /// way, or at once for a duration of exactly 0. A turn still under way is completed first,
  /// so the last request always decides the pose.
  void ToggleClick(bool value, float duration);
  /// Shows (scale 1) or hides (scale 0) the hand.
  void ToggleCursorHand(bool value);
  /// Shows the hand, taps three times in steps of 0.175 x `routineDuration`, leaves it in the
  /// click pose and hides it.
  engine::Routine TutorialRoutine(float routineDuration);

  engine::Handle<engine::UiRect> rt;
  bool upgradeTapRoutinePlayed = false;
  engine::TweenHandle turnTween;
};
