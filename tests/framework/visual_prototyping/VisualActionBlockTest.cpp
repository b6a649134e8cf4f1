/*
 * Checks when the actions of a VisualActionBlock run, using an engine ticked by hand in fixed
 * frames. ExecuteActionBlock runs the leading actions without delay inside the call itself, and
 * from the first delayed one on a routine takes over and needs engine ticks to proceed. RunLog
 * notes the name and game time of each action, and the tests compare both. The later tests cover
 * overlapping executions, failing actions and an owner destroyed while the routine waits.
 */
#include "framework/visual_prototyping/VisualActionBlock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/visual_prototyping/VisualPrototyperSubscriber.h"
#include "platform/core/Engine.h"
#include "tests/framework/visual_prototyping/PrototypingTestSupport.h"
#include "tests/support/TestLog.h"

using D_Framework::VisualPrototyping::VisualActionBlock;
using D_Framework::VisualPrototyping::VisualPrototyperSubscriber;
using prototyping_test::RunLog;

namespace {

constexpr float kFrame = 0.05f;
// Absorbs the rounding that builds up when frame times are added, yet is 500 times smaller than a
// frame, so an action one frame early or late still fails.
constexpr double kTolerance = 1e-4;

class VisualActionBlockTest : public ::testing::Test {
 protected:
  // The tolerance keeps a sum that ends just short of `time`, such as 0.49999 for 0.5, from
  // costing an extra frame.
  void PlayUntil(double time) {
    while (engine.GameTime() + kTolerance < time) engine.Tick(kFrame);
  }

  testing_support::QuietCapture log;
  engine::Engine engine;
  // Holds a pointer to its target object in the engine, so it must not be used with a later
  // engine; the timing test makes a new one per case for that reason.
  RunLog runs;
};

struct TimingCase {
  const char* label;
  std::vector<float> delays;
  std::vector<double> expectedTimes;  // of the actions, in list order
  int finalIndex;                     // currentActionIndex once everything ran
};

}  // namespace

TEST_F(VisualActionBlockTest, ActionsRunAtOnceUntilTheFirstDelayThenEachAfterItsOwnDelay) {
  // In the first case A runs in the call, B at 0.5, C one frame later at 0.55 and D a second after
  // that at 1.55. The final index equals the number of actions once a routine has run, but stays 0
  // when no action had a delay.
  const TimingCase cases[] = {
      // C follows B one frame later: a wait of 0 still waits for the next frame.
      {"A 0, B 0.5, C 0, D 1", {0, 0.5f, 0, 1}, {0, 0.5, 0.5 + kFrame, 1.5 + kFrame}, 4},
      {"no delay at all", {0, 0, 0}, {0, 0, 0}, 0},
      {"first action delayed", {0.25f, 0}, {0.25, 0.25 + kFrame}, 2},
      {"a negative delay counts as a delay", {0, -1, 0.5f}, {0, kFrame, 0.5 + kFrame}, 3},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Its own engine lets each case start at game time 0, so the expected times can be written as
    // absolute values.
    engine::Engine caseEngine;
    RunLog caseRuns;
    VisualActionBlock block;
    for (size_t i = 0; i < c.delays.size(); ++i)
      block.actionBlock.push_back(caseRuns.Action(std::to_string(i), c.delays[i]));
    block.ExecuteActionBlock();
    if (c.delays.front() != 0) {
      EXPECT_TRUE(caseRuns.runs.empty()) << "a delayed first action runs nothing at once";
    }
    // 60 frames are 3 s, well past the latest expected run at 1.55 s.
    for (int frame = 0; frame < 60; ++frame) caseEngine.Tick(kFrame);
    ASSERT_EQ(caseRuns.runs.size(), c.expectedTimes.size());
    for (size_t i = 0; i < c.expectedTimes.size(); ++i) {
      EXPECT_EQ(caseRuns.runs[i].name, std::to_string(i));
      EXPECT_NEAR(caseRuns.runs[i].time, c.expectedTimes[i], kTolerance) << "action " << i;
    }
    EXPECT_EQ(block.currentActionIndex, c.finalIndex);
  }
}

TEST_F(VisualActionBlockTest, ExecutingAgainWhileTheRoutineWaitsSharesTheIndex) {
  VisualActionBlock block;
  block.actionBlock = {runs.Action("A", 0), runs.Action("B", 1), runs.Action("C", 1)};
  block.ExecuteActionBlock();
  PlayUntil(0.5);
  block.ExecuteActionBlock();
  PlayUntil(3);
  ASSERT_EQ(runs.Names(), (std::vector<std::string>{"A", "A", "B", "B", "C"}));
  // The second execution at 0.5 runs A again and waits for its own B until 1.5. With an index per
  // execution C would run twice, at 2 and 2.5; since both routines advance the same one, it runs
  // only once. Playing until 3 leaves room for a second C to show.
  const double expected[] = {0, 0.5, 1, 1.5, 2};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(runs.runs[i].time, expected[i], kTolerance) << runs.runs[i].name;
}

TEST_F(VisualActionBlockTest, MaxBlockDelayIsTheLargestSingleDelay) {
  // The largest delay counts, not the sum: 0.5, 1 and 0.25 give 1 and not 1.75. The result never
  // drops below 0, so negative delays alone give 0, as does an empty list.
  const std::pair<std::vector<float>, float> cases[] = {
      {{}, 0}, {{0.5f, 1, 0.25f}, 1}, {{-2, -0.5f}, 0}, {{0, 0}, 0}, {{3}, 3}};
  for (const auto& [delays, expected] : cases) {
    VisualActionBlock block;
    for (float delay : delays) block.actionBlock.push_back(runs.Action("x", delay));
    EXPECT_EQ(block.MaxBlockDelay(), expected) << delays.size() << " delays";
  }
}

TEST_F(VisualActionBlockTest, AnEmptyBlockAndUnsetEventsDoNothing) {
  VisualActionBlock empty;
  empty.ExecuteActionBlock();
  VisualActionBlock unset;
  unset.actionBlock.resize(2);
  unset.actionBlock[1].actionDelay = 0.5f;
  unset.ExecuteActionBlock();
  PlayUntil(1);
  // Two actions with nothing to call are still stepped through, the second by the routine, so the
  // index ends at 2 as for filled ones.
  EXPECT_EQ(unset.currentActionIndex, 2);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(VisualActionBlockTest, AnExceptionEscapingAnActionIsReportedWithItsPlaceAndTheBlockGoesOn) {
  engine::SceneObject& cube = engine.CreateObject("Cube");
  VisualPrototyperSubscriber& subscriber = cube.AddComponent<VisualPrototyperSubscriber>();
  VisualActionBlock block;
  block.actionBlock = {runs.Action("A", 0), runs.Action("boom", 0.5f, true), runs.Action("C", 0.5f)};
  block.actionBlock[1].description = "throws";
  // The text given here becomes the start of the failure message, to which the block adds the
  // action's index and its description.
  block.SetOwner(subscriber, "Cube VisualPrototyperSubscriber visualActions[1]");
  block.ExecuteActionBlock();
  PlayUntil(2);
  // "boom" is noted before it throws. C still follows 0.5 s later, so the exception ends neither
  // the routine nor the tick.
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"A", "boom", "C"}));
  EXPECT_EQ(
      log.Count(engine::LogLevel::Error,
                "Visual action Cube VisualPrototyperSubscriber visualActions[1].actionBlock[1] (\"throws\") failed: "
                "no such thing"),
      1);
}

TEST_F(VisualActionBlockTest, ARoutineWhoseOwnerIsDestroyedEndsInsteadOfReachingTheGoneBlock) {
  engine::SceneObject& cube = engine.CreateObject("Cube");
  VisualPrototyperSubscriber& subscriber = cube.AddComponent<VisualPrototyperSubscriber>();
  subscriber.visualActions.resize(1);
  subscriber.visualActions[0].actionBlock = {runs.Action("A", 0), runs.Action("B", 1)};
  subscriber.visualActions[0].SetOwner(subscriber, "Cube");
  subscriber.ExecuteSubscriberActionBlock(0);
  engine.Destroy(cube);
  // B would be due at 1 s. Playing on to 2 s lets the routine reach that moment after the block,
  // which lives inside the subscriber, has gone with the cube.
  PlayUntil(2);
  EXPECT_EQ(runs.Names(), (std::vector<std::string>{"A"}));
}
