#pragma once
// Makes any object pulse: it grows to a multiple of the size it had at creation and shrinks back.
// Designers wire ChangeScale to events.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenHandle.h"

class ScaleController : public engine::Component {
  ENGINE_COMPONENT(ScaleController)

  ScaleController() = default;
  /// Copies the authored fields only; the copy takes its own rest size on creation.
  ScaleController(const ScaleController& other)
      : Component(other), scaleMultiplier(other.scaleMultiplier), transitionDuration(other.transitionDuration) {}

  /// Authored: the factor of the pulse's peak.
  float scaleMultiplier = 2;
  /// Authored: seconds of the whole pulse, half growing and half shrinking.
  float transitionDuration = 1;

  /// Starts a pulse from the rest size; a pulse under way is cut short and the object snapped
  /// back to its rest size first.
  void ChangeScale();

  /// The local scale at creation, where every pulse starts and ends.
  engine::Vector3 InitialScale() const { return initialScaleValue; }

 protected:
  /// Keeps the current local scale as the rest size.
  void OnCreate() override;

 private:
  engine::Vector3 initialScaleValue{0, 0, 0};
  engine::TweenHandle scaleChangeTween;
};
