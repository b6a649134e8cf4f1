#pragma once
// The miss popup: the template's own text over the point where a shot ended without a goal,
// drifting and fading out.

#include "game/ui/PopupBase.h"
#include "platform/tween/TweenHandle.h"

class MissPopup : public PopupBase {
  ENGINE_COMPONENT(MissPopup)

  MissPopup() = default;
  /// Copies the authored fields only.
  MissPopup(const MissPopup& other)
      : PopupBase(other), transitionData(other.transitionData), fadeTransitionData(other.fadeTransitionData) {}

  /// Authored: `endValue` is the move's offset in canvas units, `transitionDuration` its length.
  Vector2TransitionData transitionData;
  /// Authored: `endValue` is the label's final alpha, `transitionDuration` the fade's length.
  FloatTransitionData fadeTransitionData;

  /// Label alpha back to 1, its colour kept.
  void ResetPopupState() override;
  /// Keeps the template's text: a miss shows no value.
  void SetTextValue(const PopupValue& value) override;
  /// Moves and fades from where SetPosition put the popup; given back after the longer of the two.
  void Launch() override;

 protected:
  void OnCreate() override;

 private:
  engine::Handle<engine::UiText> popupText;
  engine::TweenHandle launchSequence;
};
