#pragma once
// Routine frames come from the block recycler: a finished routine's frame is handed to the next
// routine of its size class, so steady play allocates nothing once every kind of frame has been seen.

#include <cstddef>

namespace engine {

class FrameAllocator {
 public:
  /// A block of at least `size` bytes; throws std::bad_alloc when the heap is exhausted.
  static void* Allocate(std::size_t size);
  /// Gives a block back.
  static void Free(void* block);
};

}  // namespace engine
