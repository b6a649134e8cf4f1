// Half an hour of `kickchain run` on the shipped content from a fresh preference file, with fixed
// seeds and the trace on: the opponents change the game (balls saved, a goalkeeper knocked down,
// a defender thrown as a ragdoll) and levels are still won.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/RunCommand.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

namespace {

/// Trace lines of the opponent action `action` ("[12.340] Knocked Level/Keeper/Goalkeeper").
int TraceLines(const std::string& output, const std::string& action) {
  int count = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const size_t close = line.find("] ");
    if (line.rfind('[', 0) == 0 && close != std::string::npos &&
        line.compare(close + 2, action.size() + 7, action + " Level/") == 0)
      ++count;
  }
  return count;
}

class OpponentsRunTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  testing_support::QuietCapture log;
  testing_support::TemporaryPrefsFile prefs{"kickchain_opponents"};
};

TEST_P(OpponentsRunTest, HalfAnHourSeesSavesKnockDownsAndRagdollsAndStillWinsLevels) {
  app::RunOptions options;
  options.contentDir = testing_support::ShippedContentDir();
  options.prefsFile = prefs.Path().string();
  options.seconds = 1800;
  options.seed = GetParam();
  options.quiet = true;
  options.trace = true;
  testing_support::HeadlessRunResult run = testing_support::RunHeadlessCaptured(options);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.summary.count("saves") && run.summary.count("levels won")) << "no summary";
  const int knockDowns = TraceLines(run.output, "Knocked");
  const int getUps = TraceLines(run.output, "GetUp");
  const int ragdolls = TraceLines(run.output, "Ragdoll");
  const int staggers = TraceLines(run.output, "Stagger");
  RecordProperty("saves", run.summary["saves"]);
  RecordProperty("knockDowns", knockDowns);
  RecordProperty("ragdolls", ragdolls);
  EXPECT_GT(std::stoi(run.summary["saves"]), 0);
  EXPECT_GE(knockDowns, 1);
  // A level may end while its goalkeeper lies: it never gets up then.
  EXPECT_LE(getUps, knockDowns);
  EXPECT_GE(getUps, 1);
  EXPECT_GE(ragdolls, 1);
  EXPECT_GE(staggers, 1) << "contacts with defenders are wired to their stagger";
  EXPECT_GE(std::stoi(run.summary["levels won"]), 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, OpponentsRunTest, ::testing::Values(1u, 2u));

}  // namespace
