#pragma once
// The target popup: a short text over a target that was hit. It grows, holds and shrinks back
// while it wobbles about the axis facing the viewer.

#include "game/ui/PopupBase.h"
#include "platform/tween/TweenHandle.h"

class TargetHitPopup : public PopupBase {
  ENGINE_COMPONENT(TargetHitPopup)

  TargetHitPopup() = default;
  /// Copies the authored fields only.
  TargetHitPopup(const TargetHitPopup& other)
      : PopupBase(other),
        scaleTransitionData(other.scaleTransitionData),
        fadeOutDelay(other.fadeOutDelay),
        shakeStrength(other.shakeStrength) {}

  /// Authored: `startValue` the uniform scale before growing and after shrinking, `endValue`
  /// the scale while shown, `transitionDuration` each scale step (and twice each wobble step).
  FloatTransitionData scaleTransitionData;
  /// Authored: seconds the popup holds at full scale.
  float fadeOutDelay = 0.75f;
  /// Authored: the wobble's angle in degrees about the axis facing the viewer.
  float shakeStrength = 5;

  /// Local scale to `scaleTransitionData.startValue` on all three axes.
  void ResetPopupState() override;
  /// The label shows the value's own text form.
  void SetTextValue(const PopupValue& value) override;
  /// Grows, holds and shrinks, wobbling all the while; given back when the shrink ends.
  void Launch() override;

 private:
  /// The end of the scale sequence: stops the wobble where it stands and gives the popup back.
  void FinishShow();

  engine::TweenHandle wobbleSequence;
  engine::TweenHandle scaleSequence;
};
