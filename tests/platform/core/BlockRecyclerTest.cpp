#include "platform/core/BlockRecycler.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace engine;

// Sizes at and around every kind of class edge: the 16-byte steps, their end at 1 KiB, the powers
// of two up to 1 MiB and a block too large to keep.
const std::vector<std::size_t> kSizes = {0,    1,    15,   16,     17,         1023,           1024,
                                         1025, 2048, 2049, 100000, (1u << 20), (1u << 20) + 1, 3u << 20};

TEST(BlockRecyclerTest, EveryBlockIsAlignedAndHoldsWhatWasAsked) {
  for (std::size_t size : kSizes) {
    void* block = block_recycler::Allocate(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
    EXPECT_GE(block_recycler::UsableSize(block), size) << size;
    EXPECT_EQ(block_recycler::UsableSize(block), block_recycler::RoundUp(size)) << size;
    std::memset(block, 0xab, block_recycler::UsableSize(block));  // the whole room is writable
    block_recycler::Free(block);
  }
}

TEST(BlockRecyclerTest, ResizeKeepsTheContentUpToTheSmallerSize) {
  // Grows across every class edge and back down, checking the bytes carried each time.
  void* block = block_recycler::Resize(nullptr, 8);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abcdefgh", 8);
  std::vector<std::size_t> steps(kSizes.begin() + 2, kSizes.end());
  steps.insert(steps.end(), kSizes.rbegin() + 1, kSizes.rend() - 2);
  for (std::size_t size : steps) {
    block = block_recycler::Resize(block, size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_GE(block_recycler::UsableSize(block), size) << size;
    EXPECT_EQ(std::memcmp(block, "abcdefgh", 8), 0) << "after resizing to " << size;
  }
  block = block_recycler::Resize(block, 3);
  EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
  block_recycler::Free(block);
  block_recycler::Free(nullptr);
}

TEST(BlockRecyclerTest, ResizeWithinTheSameClassKeepsTheBlock) {
  void* block = block_recycler::Allocate(40);
  EXPECT_EQ(block_recycler::Resize(block, 48), block);
  EXPECT_EQ(block_recycler::Resize(block, 33), block);
  block_recycler::Free(block);
}

TEST(BlockRecyclerTest, AFreedBlockIsHandedOutAgainForItsClass) {
  if constexpr (!block_recycler::kKeepsFreedBlocks) {
    // Under AddressSanitizer nothing is kept: a freed block goes back to the heap, poisoned, so
    // that a use after free still shows.
    for (std::size_t size : {std::size_t{100}, std::size_t{3u << 20}}) {
      void* block = block_recycler::Allocate(size);
      EXPECT_FALSE(__asan_address_is_poisoned(block)) << size;
      block_recycler::Free(block);
      EXPECT_TRUE(__asan_address_is_poisoned(block)) << size;
    }
    return;
  }
  // Live blocks of one class are distinct; once freed, the same blocks come back for any size of
  // that class, and a block too large to keep is not among them.
  std::vector<void*> live;
  for (int i = 0; i < 40; ++i) live.push_back(block_recycler::Allocate(100));
  for (std::size_t i = 1; i < live.size(); ++i) EXPECT_NE(live[i], live[i - 1]);
  for (void* block : live) block_recycler::Free(block);
  for (int i = 0; i < 40; ++i) {
    void* again = block_recycler::Allocate(97 + i % 16);
    EXPECT_NE(std::find(live.begin(), live.end(), again), live.end()) << "allocation " << i;
    again = block_recycler::Resize(again, 112);  // still its class: the same block
    EXPECT_NE(std::find(live.begin(), live.end(), again), live.end()) << "allocation " << i;
  }
  for (void* block : live) block_recycler::Free(block);
}

}  // namespace
