#pragma once
// The level progress bar: given a target fill, it closes a share of the remaining gap every
// frame, never overshooting.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiImage.h"

class ProgressBar : public engine::Component {
  ENGINE_COMPONENT(ProgressBar)

  ProgressBar() = default;
  /// Copies the authored fields only; the copy starts with a target of 0.
  ProgressBar(const ProgressBar& other) : Component(other), fillImage(other.fillImage), fillSpeed(other.fillSpeed) {}

  /// Authored: the image whose fill amount (0..1) is the bar.
  engine::Handle<engine::UiImage> fillImage;
  /// Authored: the share of the remaining gap closed per second.
  float fillSpeed = 1;

  /// The fill the bar moves towards; not clamped (above 1 shows a full bar).
  void SetTargetProgress(float value) { targetProgress = value; }
  /// Target and fill to 0 at once.
  void ResetProgress();
  /// The fill the bar moves towards.
  float TargetProgress() const { return targetProgress; }

 protected:
  /// Moves the fill by fillSpeed x frame delta (at most all) of the remaining gap.
  void OnFrame() override;

 private:
  float targetProgress = 0;
};
