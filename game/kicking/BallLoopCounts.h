#pragma once
// Running totals of the ball loop that the runner's summary and tools read: goals claimed by a
// goal volume and shots that ended without one. Kept per engine, so each run or test starts at 0.

#include <cstdint>

#include "platform/core/Engine.h"

/// Goals and misses of the running engine.
struct BallLoopCounts {
  /// Balls a goal volume claimed.
  int32_t goals = 0;
  /// Shots that ran to their end without a goal (each shows one miss popup when one is free).
  int32_t misses = 0;

  /// The totals of the running engine.
  static BallLoopCounts& Current() { return engine::Engine::Current().Local<BallLoopCounts>(); }
};
