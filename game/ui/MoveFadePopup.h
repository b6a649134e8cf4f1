#pragma once
// The popups that drift from where they were placed while their label fades out.

#include "game/ui/PopupBase.h"
#include "platform/tween/TweenHandle.h"

/// A world popup whose launch moves its rectangle and fades its label together.
class MoveFadePopup : public PopupBase {
 public:
  /// Authored: `endValue` is the move's offset in canvas units, `transitionDuration` its length.
  Vector2TransitionData transitionData;
  /// Authored: `endValue` is the label's final alpha, `transitionDuration` the fade's length.
  FloatTransitionData fadeTransitionData;

  /// Label alpha back to 1, its colour kept.
  void ResetPopupState() override;
  /// Moves and fades from where SetPosition put the popup; given back after the longer of the
  /// two (at once, without a rectangle or label). A relaunch replaces the running animation.
  void Launch() override;

 protected:
  MoveFadePopup() = default;
  /// Copies the authored fields only.
  MoveFadePopup(const MoveFadePopup& other)
      : PopupBase(other), transitionData(other.transitionData), fadeTransitionData(other.fadeTransitionData) {}

 private:
  engine::TweenHandle launchSequence;
};
