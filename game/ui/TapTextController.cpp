#include "game/ui/TapTextController.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/UiTweens.h"

void TapTextController::OnCreate() {
  tapText = GetComponent<engine::UiText>();
  if (!tapText) {
    engine::Log::Error(engine::Format("TapTextController on \"{0}\": no UiText on the same object", Object().Path()));
    return;
  }
  tapText->SetAlpha(0);
  if (engine::UiImage* plate = backdrop.Get()) plate->SetAlpha(0);
}

void TapTextController::EnableTapText(float visibilityDuration) {
  engine::UiText* label = tapText.Get();
  if (!label) return;
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(fadeSequence);  // two sequences on one label would fight over its alpha
  label->SetAlpha(0);
  engine::UiImage* plate = backdrop.Get();
  if (plate) plate->SetAlpha(0);
  const float fade = tapTextFadeData.transitionDuration;
  engine::TweenSequence sequence = tweens.Sequence();
  sequence.Append(engine::TweenAlpha(*label, tapTextFadeData.endValue, fade));
  if (plate) sequence.Join(engine::TweenAlpha(*plate, tapTextFadeData.endValue, fade));
  sequence.AppendInterval(visibilityDuration - 2 * fade);
  sequence.Append(engine::TweenAlpha(*label, tapTextFadeData.startValue, fade));
  if (plate) sequence.Join(engine::TweenAlpha(*plate, tapTextFadeData.startValue, fade));
  fadeSequence = sequence;
}
