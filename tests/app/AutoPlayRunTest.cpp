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
