#pragma once
// A bar drawn by the fill amount of one image. A caller sets the target fill, then sets it at
// once or lets the bar move there: an eased approach at a fixed speed, or a fill over a fixed
// time along a linear, quadratic or cubic curve. One fill routine runs at a time; a new one
// starts from where the last left the bar.
//
//   bar.SetFillRate(0, true);                      // empty now
//   bar.SetFillRate(1, false);
//   bar.Fill(true, 0.8f, UI_ProgressBarController::EasingFunctionType::Quadratic);

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiImage.h"

namespace D_Framework {

/// Drives the fill amount of `fillImage`.
class UI_ProgressBarController : public engine::Component {
  ENGINE_COMPONENT(UI_ProgressBarController)

  /// The curves of the over-time fill; all start slowly and end at full speed.
  enum class EasingFunctionType : int32_t { Linear = 0, Quadratic = 1, Qubic = 2 };

  /// How close the eased approach comes to the target before it stops.
  static constexpr float FILL_PRECISION_DELTA = 0.005f;

  UI_ProgressBarController() = default;
  /// Copies the authored fields; the copy starts with a target of 0 and no routine.
  UI_ProgressBarController(const UI_ProgressBarController& other)
      : Component(other), fillImage(other.fillImage), fillSpeed(other.fillSpeed) {}

  /// Authored: the image whose fill amount (0 to 1) is the bar.
  engine::Handle<engine::UiImage> fillImage;
  /// Authored: the share of the remaining distance the eased approach covers per second.
  float fillSpeed = 1;

  /// Makes `completion` the target of the next fill; with `forceFill` also shows it at once.
  /// A running fill goes on towards the target it was started with.
  void SetFillRate(float completion, bool forceFill);
  /// Starts a fill towards the target, stopping the one that runs: over `duration` seconds along
  /// `easingFunctionType` with `overTime`, else the eased approach (which ignores both).
  void Fill(bool overTime, float duration, EasingFunctionType easingFunctionType);

  /// The target of the next fill.
  float TargetProgress() const { return targetProgress; }
  /// Whether a fill routine runs.
  bool IsFilling() const { return fillRoutine.IsRunning(); }

 private:
  /// Whether the image is set; an error line naming `operation` and this object otherwise.
  bool CheckImage(const char* operation) const;
  void StartFillRoutine();
  void StartFillOverTimeRoutine(float duration, EasingFunctionType easingFunctionType);
  /// Stops the routine that runs, if any, and keeps the handle of `routine` started here.
  void Replace(engine::Routine routine);
  engine::Routine FillRoutine(float _targetProgress);
  engine::Routine FillOverTimeRoutine(float _targetProgress, float _duration, EasingFunctionType _easingFunctionType);
  static void EvaluateProgress(EasingFunctionType tweeningFunctionType, float& progress);

  float targetProgress = 0;
  engine::RoutineHandle fillRoutine;
};

}  // namespace D_Framework
