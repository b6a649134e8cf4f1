#pragma once
// The handle of a running tween or sequence, and the small records tweens are set up with.

#include <cstdint>

#include "platform/tween/InplaceFunction.h"

namespace engine {

/// Refers to a tween or sequence in the tween pool. It reads as dead once that tween has ended
/// or was killed, even after its pool slot is reused: the slot's generation is checked.
class TweenHandle {
 public:
  /// A handle that refers to nothing.
  TweenHandle() = default;
  /// True when the handle was never set (as opposed to set and now dead).
  bool IsEmpty() const { return generation_ == 0; }
  bool operator==(const TweenHandle&) const = default;

 private:
  friend class TweenSystem;
  TweenHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// How a looping tween starts each new pass.
enum class LoopType {
  Restart,  ///< every pass runs from the start to the end
  Yoyo,     ///< every second pass runs backwards, from the end to the start
};

/// Loop count that never ends.
inline constexpr int kEndlessLoops = -1;

/// A completion or kill callback. Captures up to 64 bytes, stored without allocation.
using TweenCallback = InplaceFunction<void(), 64>;

}  // namespace engine
