/*
 * Animates a popup with two sequences that run side by side: a finite one for the scale and an
 * endless one for the wobble. The end of the scale sequence is the signal that stops the wobble
 * and gives the popup back. Launch sets no starting scale itself; ResetPopupState does that.
 */
#include "game/ui/TargetHitPopup.h"

#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

void TargetHitPopup::ResetPopupState() {
  const float rest = scaleTransitionData.startValue;
  GetTransform().SetLocalScale({rest, rest, rest});
}

void TargetHitPopup::SetTextValue(const PopupValue& value) {
  engine::UiText* label = popupText.Get();
  if (!label) return;
  label->text = std::visit([](const auto& shown) { return engine::ToText(shown); }, value);
}

void TargetHitPopup::Launch() {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  // A relaunch replaces the running animation, so no wobble is left without an end.
  tweens.Kill(scaleSequence);
  tweens.Kill(wobbleSequence);
  // With no `rt` there is nothing to animate, and no completion callback would ever come, so the
  // popup is given back here.
  if (!rt) {
    GiveBack();
    return;
  }
  engine::Transform& transform = GetTransform();
  const float scaleStep = scaleTransitionData.transitionDuration;
  // Wobble steps last half a scale step: 0.2 seconds of scaling gives 0.1.
  const float wobbleStep = scaleStep * 0.5f;

  engine::TweenSequence wobble = tweens.Sequence();
  wobble.Append(engine::TweenRotation(transform, engine::Vector3(0, 0, shakeStrength), wobbleStep));
  wobble.Append(engine::TweenRotation(transform, engine::Vector3(0, 0, -shakeStrength), wobbleStep));
  wobble.Append(engine::TweenRotation(transform, engine::Vector3(0, 0, shakeStrength), wobbleStep));
  wobble.SetLoops(engine::kEndlessLoops, engine::LoopType::Yoyo);
  wobbleSequence = wobble;

  engine::TweenSequence scale = tweens.Sequence();
  scale.Append(engine::TweenUniformScale(transform, scaleTransitionData.endValue, scaleStep));
  scale.AppendInterval(fadeOutDelay);
  scale.Append(engine::TweenUniformScale(transform, scaleTransitionData.startValue, scaleStep));
  engine::Handle<TargetHitPopup> self(this);
  // The callback captures a handle, not `this`, so a popup that is gone by then is skipped.
  scale.OnComplete([self] {
    if (TargetHitPopup* popup = self.Get()) popup->FinishShow();
  });
  scaleSequence = scale;
}

void TargetHitPopup::FinishShow() {
  engine::TweenSystem::Current().Kill(wobbleSequence);
  GiveBack();
}
