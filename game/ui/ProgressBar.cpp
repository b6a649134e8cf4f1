/*
 * Eases the bar's fill towards a target frame by frame, so the steps shrink as the gap closes.
 */
#include "game/ui/ProgressBar.h"

#include "platform/core/Time.h"

void ProgressBar::ResetProgress() {
  targetProgress = 0;
  if (engine::UiImage* image = fillImage.Get()) image->SetFillAmount(0);
}

void ProgressBar::OnFrame() {
  engine::UiImage* image = fillImage.Get();
  if (!image) return;
  const float share = fillSpeed * engine::Time::Delta();
  // With fillSpeed 2 and a frame of 0.1 s the share is 0.2: a fill of 0.5 heading for 1 becomes
  // 0.6. Capping at 1 prevents overshoot on long frames.
  const float k = share > 0 ? (share < 1 ? share : 1) : 0;  // NaN counts as no movement
  const float fill = image->FillAmount();
  const float gap = targetProgress - fill;
  image->SetFillAmount(fill + gap * k);
}
