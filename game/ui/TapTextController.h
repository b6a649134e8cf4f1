#pragma once
// The tap hint: a text that fades in, stays for a while and fades out at the start of a level,
// with the plate behind it when it has one.

#include "game/ui/TransitionData.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

class TapTextController : public engine::Component {
  ENGINE_COMPONENT(TapTextController)

  TapTextController() = default;
  /// Copies the authored fades only.
  TapTextController(const TapTextController& other)
      : Component(other), tapTextFadeData(other.tapTextFadeData), backdrop(other.backdrop) {}

  /// Authored: `startValue` the alpha faded out to, `endValue` the alpha faded in to,
  /// `transitionDuration` each fade's length.
  FloatTransitionData tapTextFadeData;
  /// Authored, optional: a plate behind the text that keeps it readable over the pitch; it
  /// fades with the text.
  engine::Handle<engine::UiImage> backdrop;

  /// Alpha to 0 at once, then fade in, hold, fade out, together `visibilityDuration` seconds
  /// when that covers both fades (a shorter hold counts as none). Replaces a sequence under way.
  void EnableTapText(float visibilityDuration);

 protected:
  /// Looks up the label and makes it and the plate transparent.
  void OnCreate() override;

 private:
  engine::Handle<engine::UiText> tapText;
  engine::TweenHandle fadeSequence;
};
