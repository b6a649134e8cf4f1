/*
 * Moves an image's fill amount towards a target that SetFillRate stores and Fill hands to a
 * coroutine. The coroutine gets the target by value, so later calls of SetFillRate do not redirect
 * it. Every start passes through Replace, which keeps two fills from writing the same image. Both
 * coroutines look the image up again after each wait and end quietly once it is gone.
 */
#include "framework/effects/UI_ProgressBarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace D_Framework {

bool UI_ProgressBarController::CheckImage(const char* operation) const {
  if (fillImage.Get() != nullptr) return true;
  engine::Log::Error(
      engine::Format("UI_ProgressBarController.{0} on \"{1}\": fillImage is not set; the bar stays as it is", operation,
                     Object().Path()));
  return false;
}

void UI_ProgressBarController::SetFillRate(float completion, bool forceFill) {
  // Checked before anything is stored: without an image the previous target stays too.
  if (!CheckImage("SetFillRate")) return;
  targetProgress = completion;
  if (forceFill) fillImage.Get()->SetFillAmount(completion);
}

void UI_ProgressBarController::Fill(bool overTime, float duration, EasingFunctionType easingFunctionType) {
  if (!CheckImage("Fill")) return;
  if (overTime) {
    StartFillOverTimeRoutine(duration, easingFunctionType);
  } else {
    StartFillRoutine();
  }
}

void UI_ProgressBarController::StartFillRoutine() { Replace(FillRoutine(targetProgress)); }

void UI_ProgressBarController::StartFillOverTimeRoutine(float duration, EasingFunctionType easingFunctionType) {
  Replace(FillOverTimeRoutine(targetProgress, duration, easingFunctionType));
}

void UI_ProgressBarController::Replace(engine::Routine routine) {
  // Has to precede the assignment, which overwrites the only handle to the old routine.
  if (!fillRoutine.IsEmpty()) StopRoutine(fillRoutine);
  fillRoutine = StartRoutine(std::move(routine));
}

engine::Routine UI_ProgressBarController::FillRoutine(float _targetProgress) {
  // The image shows 0..1 only: a target outside would keep the approach running for ever.
  const float target = std::clamp(_targetProgress, 0.0f, 1.0f);
  for (;;) {
    engine::UiImage* image = fillImage.Get();
    if (image == nullptr) co_return;
    const float fill = image->FillAmount();
    // Ends without snapping to the target, so a fill towards 1 may rest at about 0.995.
    if (std::fabs(target - fill) <= FILL_PRECISION_DELTA) co_return;
    // With fillSpeed 2 and a frame of 0.1 seconds the share is 0.2, so a bar going from 0 to 1
    // shows 0.2, then 0.36. The upper limit of 1 keeps a long frame from overshooting.
    const float share = std::clamp(fillSpeed * engine::Time::Delta(), 0.0f, 1.0f);
    image->SetFillAmount(fill + (target - fill) * share);
    co_await engine::WaitFrame{};
  }
}

engine::Routine UI_ProgressBarController::FillOverTimeRoutine(float _targetProgress, float _duration,
                                                              EasingFunctionType _easingFunctionType) {
  engine::UiImage* image = fillImage.Get();
  if (image == nullptr) co_return;
  float t = 0;
  const float start = image->FillAmount();
  for (;;) {
    image = fillImage.Get();
    if (image == nullptr) co_return;
    // Written as a negation so that a duration of 0, below 0 or NaN also ends here, showing the
    // target at once and never reaching the division.
    if (!(t < _duration)) {
      image->SetFillAmount(_targetProgress);
      co_return;
    }
    float p = t / _duration;
    EvaluateProgress(_easingFunctionType, p);
    // Halfway along the quadratic curve p is 0.25, so a fill from 0.2 to 1 shows 0.4.
    image->SetFillAmount(start + std::clamp(p, 0.0f, 1.0f) * (_targetProgress - start));
    t = t + engine::Time::Delta();
    co_await engine::WaitFrame{};
  }
}

// Reshapes `progress` in place and leaves 0 and 1 where they are; 0.5 becomes 0.125 with Qubic.
void UI_ProgressBarController::EvaluateProgress(EasingFunctionType tweeningFunctionType, float& progress) {
  switch (tweeningFunctionType) {
    case EasingFunctionType::Qubic:
      progress = progress * (progress * progress);
      break;
    case EasingFunctionType::Quadratic:
      progress = progress * progress;
      break;
    case EasingFunctionType::Linear:
      break;
  }
}

}  // namespace D_Framework
