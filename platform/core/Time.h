#pragma once
// Game time of the running engine.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Game time in seconds at the start of the current frame.
  static float Now();
  /// The same, in double precision (for schedulers comparing many frames apart).
  static double NowPrecise();
  /// The frame delta; inside a physics step, the fixed step length.
  static float Delta();
  /// The fixed physics step length (0.02 s).
  static float FixedDelta();
  /// Frames ticked so far; the first Tick is frame 1.
  static int64_t FrameCount();
  static float TimeScale();
  static void SetTimeScale(float scale);
};

}  // namespace engine
