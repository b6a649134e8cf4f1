#include "platform/core/FrameAllocator.h"

#include <cstdlib>
#include <new>

namespace engine {
namespace {

constexpr int kClassCount = 10;  // 64 B .. 32 KiB
constexpr std::size_t kSmallest = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  FreeBlock* heads[kClassCount] = {};
  uint64_t systemAllocations = 0;
};

Pools& ThePools() {
  static Pools pools;
  return pools;
}

int SizeClass(std::size_t size) {
  std::size_t capacity = kSmallest;
  for (int c = 0; c < kClassCount; ++c, capacity <<= 1)
    if (size <= capacity) return c;
  return -1;
}

}  // namespace

void* FrameAllocator::Allocate(std::size_t size) {
  Pools& pools = ThePools();
  int c = SizeClass(size);
  if (c >= 0 && pools.heads[c]) {
    FreeBlock* block = pools.heads[c];
    pools.heads[c] = block->next;
    return block;
  }
  ++pools.systemAllocations;
  std::size_t bytes = c >= 0 ? (kSmallest << c) : size;
  void* p = std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void FrameAllocator::Free(void* block, std::size_t size) {
  if (!block) return;
  int c = SizeClass(size);
  if (c < 0) {
    std::free(block);
    return;
  }
  Pools& pools = ThePools();
  auto* free = static_cast<FreeBlock*>(block);
  free->next = pools.heads[c];
  pools.heads[c] = free;
}

uint64_t FrameAllocator::SystemAllocations() { return ThePools().systemAllocations; }

}  // namespace engine
