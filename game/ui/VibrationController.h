#pragma once
// The single entry point to the phone's vibration motor.

#include "framework/core/Singleton.h"

class VibrationController : public D_Framework::Singleton<VibrationController> {
  ENGINE_COMPONENT(VibrationController)

  VibrationController() = default;

  /// One medium-impact pulse.
  void VibrateMedium();
};
