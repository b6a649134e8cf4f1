#include "platform/core/BlockRecycler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>

namespace engine::block_recycler {
namespace {

// Each block starts with its size class, in a header that keeps the 16-byte alignment of
// operator new. Classes step by 16 bytes up to 1 KiB, then by powers of two up to 1 MiB; larger
// blocks (class 0) go straight back to the heap.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestFine = 1024;
constexpr std::size_t kFineClasses = kLargestFine / kGrain;  // classes 1 to 64
constexpr std::size_t kLargestKept = std::size_t{1} << 20;
constexpr std::size_t kCoarseClasses = 20 - 10;  // 2 KiB to 1 MiB
constexpr std::size_t kClasses = 1 + kFineClasses + kCoarseClasses;
// Blocks are taken from the heap a slab at a time (at least one block).
constexpr std::size_t kSlabBytes = 16 * 1024;

struct Kept {
  Kept* next;
};

struct Lists {
  std::mutex lock;
  std::array<Kept*, kClasses> free{};
};

Lists& TheLists() {
  static Lists* lists = new Lists;  // never freed: libraries may free during static teardown
  return *lists;
}

std::size_t ClassOf(std::size_t size) {
  size = std::max<std::size_t>(size, 1);
  if (size <= kLargestFine) return (size + kGrain - 1) / kGrain;
  if (size > kLargestKept) return 0;
  return kFineClasses + static_cast<std::size_t>(std::bit_width(size - 1)) - 10;
}

std::size_t ClassBytes(std::size_t sizeClass) {
  return sizeClass <= kFineClasses ? sizeClass * kGrain : std::size_t{1} << (sizeClass - kFineClasses + 10);
}

std::size_t& HeaderOf(void* block) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader); }

// Class 0 blocks keep their byte count beside the class, in the header's second word.
std::size_t& LargeBytesOf(void* block) { return (&HeaderOf(block))[1]; }

// Carves a slab into blocks of one class: the first is returned, the others kept, so that a list
// that runs dry goes to the heap once for many blocks.
char* CarveSlab(Lists& lists, std::size_t sizeClass) {
  const std::size_t stride = kHeader + ClassBytes(sizeClass);
  const std::size_t count = std::max<std::size_t>(1, kSlabBytes / stride);
  auto* slab = static_cast<char*>(::operator new(stride* count, std::nothrow));
  if (!slab) return nullptr;
  for (std::size_t i = count - 1; i > 0; --i) {
    auto* kept = reinterpret_cast<Kept*>(slab + i * stride);
    kept->next = lists.free[sizeClass];
    lists.free[sizeClass] = kept;
  }
  return slab;
}

}  // namespace

std::size_t RoundUp(std::size_t size) noexcept {
  const std::size_t sizeClass = ClassOf(size);
  return sizeClass ? ClassBytes(sizeClass) : size;
}

void* Allocate(std::size_t size) noexcept {
  const std::size_t sizeClass = ClassOf(size);
  const std::size_t bytes = sizeClass ? ClassBytes(sizeClass) : size;
  char* start = nullptr;
  if (sizeClass != 0 && kKeepsFreedBlocks) {
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> guard(lists.lock);
    if (Kept* kept = lists.free[sizeClass]) {
      lists.free[sizeClass] = kept->next;
      start = reinterpret_cast<char*>(kept);
    } else {
      start = CarveSlab(lists, sizeClass);
    }
  } else {
    start = static_cast<char*>(::operator new(kHeader + bytes, std::nothrow));
  }
  if (!start) return nullptr;
  void* block = start + kHeader;
  HeaderOf(block) = sizeClass;
  if (sizeClass == 0) LargeBytesOf(block) = bytes;
  return block;
}

void Free(void* block) noexcept {
  if (!block) return;
  const std::size_t sizeClass = HeaderOf(block);
  char* start = static_cast<char*>(block) - kHeader;
  if (sizeClass == 0 || !kKeepsFreedBlocks) {
    ::operator delete(start);
    return;
  }
  Lists& lists = TheLists();
  std::lock_guard<std::mutex> guard(lists.lock);
  auto* kept = reinterpret_cast<Kept*>(start);
  kept->next = lists.free[sizeClass];
  lists.free[sizeClass] = kept;
}

std::size_t UsableSize(const void* block) noexcept {
  void* mutableBlock = const_cast<void*>(block);
  const std::size_t sizeClass = HeaderOf(mutableBlock);
  return sizeClass ? ClassBytes(sizeClass) : LargeBytesOf(mutableBlock);
}

void* Resize(void* block, std::size_t size) noexcept {
  if (!block) return Allocate(size);
  const std::size_t held = UsableSize(block);
  if (size <= held && ClassOf(size) == HeaderOf(block)) return block;
  void* grown = Allocate(size);
  if (!grown) return nullptr;
  std::memcpy(grown, block, std::min(held, size));
  Free(block);
  return grown;
}

}  // namespace engine::block_recycler
