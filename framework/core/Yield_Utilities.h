#pragma once
// Shared wait objects, so that routines waiting the same duration again and again make no new
// wait object each time. Wait objects only hold their duration: one serves every routine.
//
//   co_await Yield_Utilities::Get(0.8f);
//   co_await Yield_Utilities::EndOfFrame();

#include <cstddef>
#include <functional>

#include "platform/core/Routine.h"

namespace D_Framework {

/// The process-wide cache of wait objects.
class Yield_Utilities {
 public:
  /// Float keys compared exactly: durations that differ in any bit are different entries.
  struct FloatComparer {
    bool operator()(float x, float y) const { return x == y; }
    std::size_t operator()(float x) const { return std::hash<float>{}(x); }
  };

  /// The wait of exactly `seconds` seconds, made at the first request for that value and the same
  /// object ever after. A duration that is not a number waits forever; it is refused with an
  /// error line and the wait of 0 seconds is given instead.
  static const engine::WaitForSeconds& Get(float seconds);
  /// The end-of-frame wait, the same object on every call.
  static const engine::WaitEndOfFrame& EndOfFrame();
  /// The next-physics-step wait, the same object on every call.
  static const engine::WaitPhysicsStep& PhysicsStep();
};

}  // namespace D_Framework
