// The program's validate, run and play on every mistake of the refused-content table: each
// command exits 2 and names every error with its file, line, column and JSON pointer, and the
// save on disk is left byte for byte as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RefusedContent.h"
#include "tests/support/ShippedContentFixture.h"

namespace fs = std::filesystem;

namespace {

struct CommandResult {
  int exitCode = -1;
  std::vector<std::string> errLines;
};

std::string ReadFile(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

/// Every file of `dir` by name, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = ReadFile(entry.path());
  return files;
}

/// Whether `line` names the error `e` below `content`: "content/file:LINE:COLUMN: pointer: message...",
/// or "content/file: message..." for a file that cannot be read.
bool Names(const std::string& line, const std::string& content, const testing_support::ExpectedError& e) {
  std::string rest = content + "/" + e.file;
  if (line.rfind(rest, 0) != 0) return false;
  rest = line.substr(rest.size());
  if (e.pointer.empty()) return rest.rfind(": " + e.message, 0) == 0;
  size_t at = 0;
  for (int number = 0; number < 2; ++number) {
    if (at >= rest.size() || rest[at] != ':') return false;
    const size_t digits = rest.find_first_not_of("0123456789", ++at);
    if (digits == std::string::npos || digits == at || rest[at] == '0') return false;
    at = digits;
  }
  const std::string located = ": " + e.pointer + ": " + e.message;
  return rest.compare(at, located.size(), located) == 0;
}

class RefusedContentCommandsTest : public ::testing::Test {
 protected:
  RefusedContentCommandsTest() : work_(fs::temp_directory_path() / ("kc_refused_" + std::to_string(getpid()))) {
    fs::remove_all(work_);
    fs::create_directories(work_ / "save");
  }
  ~RefusedContentCommandsTest() override { fs::remove_all(work_); }

  /// Runs kickchain with `arguments` (no quoting needed: the paths are the test's own).
  CommandResult Kickchain(const std::string& arguments) {
    const fs::path err = work_ / "stderr";
    const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(KC_KICKCHAIN) + " " + arguments + " >" +
                                (work_ / "stdout").string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    CommandResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(ReadFile(err));
    for (std::string line; std::getline(lines, line);) result.errLines.push_back(line);
    return result;
  }

  fs::path work_;
};

TEST_F(RefusedContentCommandsTest, ValidateRunAndPlayRefuseEachMistakeAlikeAndLeaveTheSave) {
  const std::string save = (work_ / "save" / "prefs.sqlite").string();
  // A save with progress in it: a level won, some gold.
  ASSERT_EQ(Kickchain("run --content " + testing_support::ShippedContentDir() + " --prefs " + save +
                      " --seconds 3 --quiet --player idle --call 1:LevelController:LevelController.WinLevel"
                      " --call 2:GameStatsController:GameStatsController.AddGoldTest")
                .exitCode,
            0);
  const std::map<std::string, std::string> saved = Snapshot(work_ / "save");
  ASSERT_FALSE(saved.at("prefs.sqlite").empty());

  const std::string content = (work_ / "content").string();
  const std::vector<std::pair<const char*, std::string>> commands = {
      {"validate", "validate --content " + content},
      {"run", "run --content " + content + " --prefs " + save + " --seconds 5 --quiet"},
      {"play", "play --content " + content + " --prefs " + save + " --frames 5"},
  };
  for (const testing_support::RefusedCase& c : testing_support::RefusedContentCases()) {
    SCOPED_TRACE(c.what);
    testing_support::WriteShippedWith(content, c.edits);
    std::vector<testing_support::ExpectedError> expected;
    for (const std::string& text : c.errors) expected.push_back(testing_support::ParseExpected(text));
    for (const auto& [name, arguments] : commands) {
      SCOPED_TRACE(name);
      const CommandResult result = Kickchain(arguments);
#ifndef KC_PLAY_HAS_WINDOW
      if (std::string(name) == "play") {  // a build without the window: play says so and ends
        EXPECT_EQ(result.exitCode, 1);
        continue;
      }
#endif
      std::string printed;
      for (const std::string& line : result.errLines) printed += line + "\n";
      EXPECT_EQ(result.exitCode, 2) << printed;
      // Each expected error once, in order; no other line names an error in the content.
      size_t next = 0;
      int errorLines = 0;
      for (const std::string& line : result.errLines) {
        if (line.rfind(content + "/", 0) != 0 || line.find(": warning: ") != std::string::npos) continue;
        ++errorLines;
        if (next < expected.size() && Names(line, content, expected[next])) ++next;
      }
      EXPECT_EQ(next, expected.size()) << "expected error " << next << " not found in:\n" << printed;
      EXPECT_EQ(errorLines, static_cast<int>(expected.size())) << printed;
      EXPECT_EQ(Snapshot(work_ / "save"), saved) << "the save changed";
    }
  }
}

TEST_F(RefusedContentCommandsTest, OverridesAreCheckedLikeContentByEveryCommand) {
  const std::string content = testing_support::ShippedContentDir();
  const std::string out = (work_ / "balance").string();
  const std::vector<std::pair<const char*, std::string>> commands = {
      {"validate", "validate --content " + content},
      {"run", "run --content " + content + " --fresh --seconds 5 --quiet"},
      {"play", "play --content " + content + " --fresh --frames 5"},
      {"balance", "balance --content " + content + " --runs 1 --seconds 5 --out " + out},
  };
  const std::string force = "assets/upgrades/level1_force.json";
  struct Case {
    std::string set;
    std::string line;  // the start of the error line
  };
  const std::vector<Case> cases = {
      {force + "#/elements/1/price='\"x\"'", content + "/" + force + ":2:49: /elements/1/price: expected a number"},
      {force + "#/elements/9/price=1",
       content + "/" + force + ":1:45: /elements/9/price: --set: nothing at this pointer: a list of 6 has no element"},
      {"assets/upgrades/none.json#/a=1",
       content + "/assets/upgrades/none.json: /a: --set: the content has no such file"},
      {force + "#elements=1", "--set \"" + force + "#elements=1\": expected FILE#/json/pointer=VALUE"},
      {force + "#/elements/0/price=cheap",
       "--set \"" + force + "#/elements/0/price=cheap\": the value \"cheap\" is not JSON"},
  };
  for (const Case& c : cases) {
    for (const auto& [name, arguments] : commands) {
      SCOPED_TRACE(std::string(name) + " --set " + c.set);
      const CommandResult result = Kickchain(arguments + " --set " + c.set);
#ifndef KC_PLAY_HAS_WINDOW
      if (std::string(name) == "play" && c.line.front() != '-') continue;  // refused before any window is asked for
#endif
      std::string printed;
      bool named = false;
      for (const std::string& line : result.errLines) {
        printed += line + "\n";
        named = named || line.find(c.line) != std::string::npos;
      }
      EXPECT_EQ(result.exitCode, 2) << printed;
      EXPECT_TRUE(named) << printed;
    }
  }
  // A value that is good content plays: the first Force step priced out of reach is never bought
  // before the first win, where the shipped price buys it.
  for (const bool priced : {false, true}) {
    const std::string set = priced ? " --set " + force + "#/elements/0/price=100000" : "";
    ASSERT_EQ(Kickchain("validate --content " + content + set).exitCode, 0);
    const CommandResult result = Kickchain("run --content " + content + " --fresh --seconds 120 --trace" + set);
    ASSERT_EQ(result.exitCode, 0);
    const std::string printed = ReadFile(work_ / "stdout");
    const size_t won = printed.find("LevelWon");
    ASSERT_NE(won, std::string::npos);
    EXPECT_EQ(printed.substr(0, won).find("UpgradeBought Force") == std::string::npos, priced) << set;
  }
}

}  // namespace
