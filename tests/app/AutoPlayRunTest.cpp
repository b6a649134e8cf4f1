// `kickchain run --seconds 600` from a fresh preference file, as the command runs it: the
// automatic player, tapping through the HUD, wins levels and moves on, and the summary says so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/RunCommand.h"
#include "tests/support/TestLog.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> RunAndReadSummary(app::RunOptions options) {
  testing::internal::CaptureStdout();
  const int code = app::RunHeadless(options);
  std::istringstream out(testing::internal::GetCapturedStdout());
  EXPECT_EQ(code, 0);
  std::map<std::string, std::string> summary;
  for (std::string line; std::getline(out, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) summary[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return summary;
}

class AutoPlayRunTest : public ::testing::Test {
 protected:
  AutoPlayRunTest() : prefsFile(fs::temp_directory_path() / ("kickchain_autoplay_" + std::to_string(getpid()) + ".sqlite")) {
    Remove();
  }
  ~AutoPlayRunTest() override { Remove(); }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefsFile.string() + suffix);
  }
  app::RunOptions Options(app::PlayerKind player) const {
    app::RunOptions options;  // everything else as the command line leaves it
    options.contentDir = std::string(KC_SOURCE_DIR) + "/content";
    options.prefsFile = prefsFile.string();
    options.seconds = 600;
    options.quiet = true;
    options.player = player;
    return options;
  }

  testing_support::QuietCapture log;
  fs::path prefsFile;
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
