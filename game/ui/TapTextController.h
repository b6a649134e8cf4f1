#pragma once
// The tap hint: a text that fades in, stays for a while and fades out at the start of a level.

#include "game/ui/TransitionData.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/UiText.h"

class TapTextController : public engine::Component {
  ENGINE_COMPONENT(TapTextController)

  TapTextController() = default;
  /// Copies the authored fades only.
  TapTextController(const TapTextController& other) : Component(other), tapTextFadeData(other.tapTextFadeData) {}

  /// Authored: `startValue` the alpha faded out to, `endValue` the alpha faded in to,
  /// `transitionDuration` each fade's length.
  FloatTransitionData tapTextFadeData;

  /// Alpha to 0 at once, then fade in, hold, fade out, together `visibilityDuration` seconds
  /// when that covers both fades (a shorter hold counts as none). Replaces a sequence under way.
  void EnableTapText(float visibilityDuration);

 protected:
  /// Looks up the label and makes it transparent.
  void OnCreate() override;

 private:
  engine::Handle<engine::UiText> tapText;
  engine::TweenHandle fadeSequence;
};
