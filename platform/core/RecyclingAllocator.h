#pragma once
// A standard allocator over the block recycler, for the containers that a level's objects build
// and free again on every level: once a level has been built and destroyed, the next build of the
// same shape finds its blocks kept.

#include <cstddef>
#include <new>

#include "platform/core/BlockRecycler.h"

namespace engine {

/// The alignment of recycled blocks; types allocated through them may ask no more.
inline constexpr std::size_t kRecycledAlignment = 16;

template <class T>
class RecyclingAllocator {
 public:
  using value_type = T;

  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    static_assert(alignof(T) <= kRecycledAlignment, "recycled blocks are aligned to 16 bytes");
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (void* block = block_recycler::Allocate(count * sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t) noexcept { block_recycler::Free(block); }

  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

/// Class-wide operator new and delete over the block recycler, for types made and freed by the
/// hundred on every level build (scene objects, components); their alignment is checked where
/// each concrete type is declared (ENGINE_COMPONENT).
#define ENGINE_RECYCLED_ALLOCATION                                            \
  static void* operator new(std::size_t size) {                               \
    if (void* block = ::engine::block_recycler::Allocate(size)) return block; \
    throw std::bad_alloc();                                                   \
  }                                                                           \
  static void operator delete(void* block) noexcept { ::engine::block_recycler::Free(block); }

}  // namespace engine
