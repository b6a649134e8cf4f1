#pragma once
// A recycling allocator for routine frames: freed blocks go to a free list of their size class and
// are handed out again, so steady play allocates nothing once every kind of frame has been seen.

#include <cstddef>
#include <cstdint>

namespace engine {

class FrameAllocator {
 public:
  /// A block of at least `size` bytes.
  static void* Allocate(std::size_t size);
  /// Gives a block back; `size` is the size it was allocated with.
  static void Free(void* block, std::size_t size);
  /// Blocks taken from the system heap so far (for benchmarks and tests).
  static uint64_t SystemAllocations();
};

}  // namespace engine
