// `kickchain run --seconds 600` from a fresh preference file, as the command runs it: the
// automatic player, tapping through the HUD, wins levels and moves on, and the summary says so.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/RunCommand.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

namespace {

std::map<std::string, std::string> RunAndReadSummary(const app::RunOptions& options) {
  testing_support::HeadlessRunResult result = testing_support::RunHeadlessCaptured(options);
  EXPECT_EQ(result.exitCode, 0);
  return result.summary;
}

class AutoPlayRunTest : public ::testing::Test {
 protected:
  app::RunOptions Options(app::PlayerKind player) const {
    app::RunOptions options;  // everything else as the command line leaves it
    options.contentDir = testing_support::ShippedContentDir();
    options.prefsFile = prefs.Path().string();
    options.seconds = 600;
    options.quiet = true;
    options.player = player;
    return options;
  }

  testing_support::QuietCapture log;
  testing_support::TemporaryPrefsFile prefs{"kickchain_autoplay"};
};

}  // namespace

TEST_F(AutoPlayRunTest, TenMinutesFromAFreshFileWinAtLeastTwoLevelsAndMoveOn) {
  std::map<std::string, std::string> summary = RunAndReadSummary(Options(app::PlayerKind::Auto));
  ASSERT_TRUE(summary.count("levels won") && summary.count("level index")) << "no summary";
  EXPECT_EQ(summary["game seconds"], "600");
  EXPECT_GE(std::stoi(summary["levels won"]), 2);
  // Each level index step is a tap on the next-level button.
  EXPECT_GE(std::stoi(summary["level index"]), 2);
  EXPECT_GT(std::stoi(summary["goals"]), 0);
}

TEST_F(AutoPlayRunTest, TheIdlePlayerNeverLeavesTheFirstLevel) {
  // The same ten minutes without the player: balls keep coming, but nobody presses next level.
  std::map<std::string, std::string> summary = RunAndReadSummary(Options(app::PlayerKind::Idle));
  EXPECT_EQ(summary["level index"], "0");
  EXPECT_EQ(summary["force level"], "0");
  EXPECT_EQ(summary["accuracy level"], "0");
  EXPECT_EQ(summary["partner level"], "0");
}

namespace {

class WholeRunAccountingTest : public AutoPlayRunTest, public ::testing::WithParamInterface<uint32_t> {};

}  // namespace

TEST_P(WholeRunAccountingTest, FifteenMinutesAccountForEveryBallInExactlyOneFigure) {
  app::RunOptions options = Options(app::PlayerKind::Auto);
  options.seconds = 900;
  options.seed = GetParam();
  std::map<std::string, std::string> summary = RunAndReadSummary(options);
  for (const char* key : {"balls", "goals", "misses", "saves", "balls in flight"})
    ASSERT_TRUE(summary.count(key)) << "the summary has no \"" << key << "\"";
  const int balls = std::stoi(summary["balls"]);
  const int goals = std::stoi(summary["goals"]);
  const int misses = std::stoi(summary["misses"]);
  const int saves = std::stoi(summary["saves"]);
  const int inFlight = std::stoi(summary["balls in flight"]);
  EXPECT_GT(balls, 300) << "about one ball a second was asked for";
  EXPECT_GT(goals, 0);
  EXPECT_GE(misses, 0);
  EXPECT_GE(saves, 0);
  EXPECT_GE(inFlight, 0);
  EXPECT_EQ(balls, goals + misses + saves + inFlight)
      << goals << " goals, " << misses << " misses, " << saves << " saves and " << inFlight << " in flight";
  EXPECT_GE(std::stoi(summary["levels won"]), 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeRunAccountingTest, ::testing::Values(1u, 2u, 3u));
