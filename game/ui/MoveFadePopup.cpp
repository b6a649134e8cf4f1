/*
 * Plays a popup's drift and fade as one tween sequence whose completion returns the popup to its
 * pool.
 */
#include "game/ui/MoveFadePopup.h"

#include "platform/tween/TweenSystem.h"
#include "platform/tween/UiTweens.h"

void MoveFadePopup::ResetPopupState() {
  if (engine::UiText* label = popupText.Get()) label->SetAlpha(1);
}

void MoveFadePopup::Launch() {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(launchSequence);
  launchSequence = {};
  engine::UiText* label = popupText.Get();
  if (!rt || !label) {
    GiveBack();  // nothing to animate; the pool must not lose the copy
    return;
  }
  const engine::Vector2 start = rt->AnchoredPosition();
  engine::TweenSequence sequence = tweens.Sequence();
  // The end value is an offset: from (10, 20) with (0, 50) the move ends at (10, 70).
  sequence.Append(engine::TweenAnchoredPosition(*rt, start + transitionData.endValue, transitionData.transitionDuration)
                      .From(start));
  // Joined, so it runs alongside the move: a 1 s move with a 0.5 s fade completes after 1 s.
  sequence.Join(engine::TweenAlpha(*label, fadeTransitionData.endValue, fadeTransitionData.transitionDuration)
                    .SetEase(engine::Ease::OutCubic));
  // The callback holds a handle instead of `this`, so a popup destroyed before completion is
  // skipped.
  engine::Handle<MoveFadePopup> self(this);
  sequence.OnComplete([self] {
    if (MoveFadePopup* popup = self.Get()) popup->GiveBack();
  });
  launchSequence = sequence;
}
