#pragma once
// The phone's vibration motor. Headless and in the window a pulse is counted (the window shows
// the count), per engine, so every run and test starts from zero.

namespace engine {

class Engine;

class Haptics {
 public:
  /// One medium-impact pulse; without a running engine it does nothing.
  static void MediumPulse();
  /// Medium pulses of the running engine so far (0 without an engine).
  static int PulseCount();
  /// Game time of the running engine's last pulse; negative before the first.
  static double LastPulseTime();

  /// One medium pulse on `engine`.
  static void MediumPulse(Engine& engine);
  /// Medium pulses of `engine` so far.
  static int PulseCount(Engine& engine);
  /// Game time of `engine`'s last pulse; negative before the first.
  static double LastPulseTime(Engine& engine);
};

}  // namespace engine
