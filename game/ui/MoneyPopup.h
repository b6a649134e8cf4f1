#pragma once
// The gold popup: "+{0}$" over the point where a ball scored, drifting and fading out.

#include "game/ui/PopupBase.h"
#include "platform/tween/TweenHandle.h"

class MoneyPopup : public PopupBase {
  ENGINE_COMPONENT(MoneyPopup)

  MoneyPopup() = default;
  /// Copies the authored fields only.
  MoneyPopup(const MoneyPopup& other)
      : PopupBase(other), transitionData(other.transitionData), fadeTransitionData(other.fadeTransitionData) {}

  /// Authored: `endValue` is the move's offset in canvas units, `transitionDuration` its length.
  Vector2TransitionData transitionData;
  /// Authored: `endValue` is the label's final alpha, `transitionDuration` the fade's length.
  FloatTransitionData fadeTransitionData;

  /// Label alpha back to 1, its colour kept.
  void ResetPopupState() override;
  /// The label reads "+{0}$" with `value`.
  void SetTextValue(const PopupValue& value) override;
  /// Moves and fades from where SetPosition put the popup; given back after the longer of the two.
  void Launch() override;

 protected:
  void OnCreate() override;

 private:
  engine::Handle<engine::UiText> popupText;
  engine::TweenHandle launchSequence;
};
