// Steady frames of the shipped level allocate nothing at malloc: every block the program or its
// libraries (SQLite, Bullet, the standard library) take from the C heap is counted by the
// program's own malloc (bench/support/MallocCounter), so a frame that allocates fails here.
// The game is warm first: every pooled ball has been taken, flown and given back at least once.
// Five minutes of play are counted: rare peaks (more routines, contacts or tree nodes at once than
// ever before) would show there too.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "app/GameRun.h"
#include "bench/support/MallocCounter.h"
#include "bench/support/ShippedLevelPlay.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"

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

// Plays the same seeded minute (taps every second) and counts the allocations of its last 50
// seconds, with the play recorded or not; `balls` and `text` tell what the counted frames played
// and recorded.
uint64_t CountedAllocations(bool record, int& balls, std::string& text) {
  app::RunOptions options;
  options.contentDir = std::string(KC_SOURCE_DIR) + "/content";
  options.fresh = true;
  options.quiet = true;
  options.seed = 9;
  options.player = app::PlayerKind::Idle;  // its taps come from the list below
  options.record = record;
  constexpr int kFps = 60, kWarmSeconds = 10, kSeconds = 60;
  for (int second = 1; second < kSeconds; ++second) options.taps.push_back(second);
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(store.get());
  engine::UniformRandom::Seed(options.seed);
  uint64_t allocations = 0;
  {
    app::GameRun run(options);
    std::string error;
    EXPECT_TRUE(run.Start(error)) << error;
    for (int frame = 0; frame < kWarmSeconds * kFps; ++frame) run.Frame(1.0f / kFps);
    const int ballsBefore = run.Summary().balls;
    const uint64_t before = bench::MallocCount();
    for (int frame = kWarmSeconds * kFps; frame < kSeconds * kFps; ++frame) run.Frame(1.0f / kFps);
    allocations = bench::MallocCount() - before;
    balls = run.Summary().balls - ballsBefore;
    text = run.RecordingText();
  }
  engine::PreferenceStore::SetActive(nullptr);
  return allocations;
}

// Recording a play adds nothing at malloc: inputs and state lines go into the recording's
// reserved buffer. (The play itself is not warm here, so the same play unrecorded is the measure.)
TEST(RecordedFrameAllocationTest, RecordingAPlayAddsNoAllocation) {
  int plainBalls = 0, recordedBalls = 0;
  std::string plainText, recordedText;
  const uint64_t plain = CountedAllocations(false, plainBalls, plainText);
  const uint64_t recorded = CountedAllocations(true, recordedBalls, recordedText);
  EXPECT_LE(recorded, plain) << "allocations of the recorded play, and of the same play unrecorded";
  EXPECT_EQ(recordedBalls, plainBalls) << "the same play";
  EXPECT_GT(recordedBalls, 10) << "the frames counted were play";
  EXPECT_EQ(plainText, "");
  EXPECT_NE(recordedText.find("\nframe 3540 tap 270 480\n"), std::string::npos) << "a tap of the counted frames";
  EXPECT_NE(recordedText.find("\nframe 3600 state "), std::string::npos) << "a state line of the counted frames";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyFrameAllocationTest,
                         ::testing::Values(SteadyCase{"FirstLevelOneBall", 1, 0, 0},
                                           SteadyCase{"FirstLevelTwentyBalls", 20, 0, 0},
                                           SteadyCase{"SecondLevelTwentyBallsForceTwo", 20, 1, 2}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) { return info.param.name; });

}  // namespace
