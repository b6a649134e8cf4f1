// Steady frames of the shipped level allocate nothing at malloc: every block the program or its
// libraries (SQLite, Bullet, the standard library) take from the C heap is counted by the
// program's own malloc (bench/support/MallocCounter), so a frame that allocates fails here.
// The game is warm first: every pooled ball has been taken, flown and given back at least once.
// Five minutes of play are counted: rare peaks (more routines, contacts or tree nodes at once than
// ever before) would show there too.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "bench/support/MallocCounter.h"
#include "bench/support/ShippedLevelPlay.h"

namespace {

struct SteadyCase {
  const char* name;
  int inFlight;
  int32_t levelIndex;
  int32_t forceLevel;
};

void PrintTo(const SteadyCase& c, std::ostream* out) { *out << c.name; }

class SteadyFrameAllocationTest : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFrameAllocationTest, WarmFramesAllocateNothingAtMalloc) {
  const SteadyCase& c = GetParam();
  bench::ShippedLevelPlay game(c.inFlight, c.levelIndex, c.forceLevel);
  ASSERT_EQ(game.Error(), "");
  bool everyBallTaken = false;
  game.WarmUp(everyBallTaken);
  ASSERT_TRUE(everyBallTaken) << "some pooled ball was never taken in the warm-up";

  constexpr int kFrames = 5 * 60 * 60;
  int flyingSum = 0;
  const uint64_t before = bench::MallocCount();
  for (int i = 0; i < kFrames; ++i) {
    game.Frame();
    flyingSum += game.InFlight();
  }
  const uint64_t allocations = bench::MallocCount() - before;
  EXPECT_EQ(allocations, 0u) << "allocations at malloc over " << kFrames << " warm frames";
  // The frames counted were play, not an idle scene.
  EXPECT_GT(flyingSum, kFrames * c.inFlight / 2);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyFrameAllocationTest,
                         ::testing::Values(SteadyCase{"FirstLevelOneBall", 1, 0, 0},
                                           SteadyCase{"FirstLevelTwentyBalls", 20, 0, 0},
                                           SteadyCase{"SecondLevelTwentyBallsForceTwo", 20, 1, 2}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) { return info.param.name; });

}  // namespace
