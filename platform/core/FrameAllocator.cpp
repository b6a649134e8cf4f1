/*
 * Backs routine frames with blocks from the recycler, turning a null result into std::bad_alloc.
 */
#include "platform/core/FrameAllocator.h"

#include <new>

#include "platform/core/BlockRecycler.h"

namespace engine {

void* FrameAllocator::Allocate(std::size_t size) {
  if (void* block = block_recycler::Allocate(size)) return block;
  throw std::bad_alloc();
}

void FrameAllocator::Free(void* block) { block_recycler::Free(block); }

}  // namespace engine
