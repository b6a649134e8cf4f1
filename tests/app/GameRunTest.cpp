/*
 * Plays the shipped content headless and checks what a run leaves behind: its summary, trace, log
 * lines, error output and exit code. A test may first write saved values with Seed, then makes one
 * or more runs on the same temporary preference file, so what one run saves is what the next one
 * starts from. Seeding therefore has to come before the run it is meant for. Run keeps the player
 * idle and lets timed calls drive the game, while the last test sets up its own options so that a
 * player can react to a win.
 */
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/RunCommand.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

namespace {

using Summary = std::map<std::string, std::string>;

// Headless runs of the shipped content on one preference file, as separate runs of the program
// would make them.
class GameRunTest : public ::testing::Test {
 protected:
  /// Writes `values` into the preference file, as an earlier run would have left them.
  void Seed(const std::map<std::string, int>& values) {
    // The store lives only inside this call, so it is closed before a run opens the same file.
    auto store = engine::PreferenceStore::Open(prefs.Path());
    for (const auto& [key, value] : values) store->SetInt(key, value);
  }

  /// Runs `seconds` of play with `calls` and returns the summary's lines by key; the whole of
  /// stdout goes to `output` when given (with the trace on).
  Summary Run(double seconds, const std::vector<std::string>& calls = {}, int* exitCode = nullptr,
              std::string* output = nullptr) {
    app::RunOptions options;
    options.contentDir = testing_support::ShippedContentDir();
    options.prefsFile = prefs.Path().string();
    options.seconds = seconds;
    options.quiet = true;
    options.trace = output != nullptr;
    options.player = app::PlayerKind::Idle;  // the economy and the level index move by the calls alone
    for (const std::string& text : calls) {
      app::TimedCall call;
      std::string error;
      // The text has the form seconds:object:Type.Operation, for example 1:Level:Level.TryWin.
      EXPECT_TRUE(app::ParseTimedCall(text, call, error)) << error;
      options.calls.push_back(call);
    }
    testing_support::HeadlessRunResult result = testing_support::RunHeadlessCaptured(options);
    if (exitCode) *exitCode = result.exitCode;
    if (output) *output = result.output;
    return result.summary;
  }

  testing_support::QuietCapture log;
  testing_support::TemporaryPrefsFile prefs{"kickchain_gamerun"};
};

// Parses a call the way Run does, for a test that fills in its own options.
void TimedCallInto(app::RunOptions& options, const std::string& text) {
  app::TimedCall call;
  std::string error;
  EXPECT_TRUE(app::ParseTimedCall(text, call, error)) << error;
  options.calls.push_back(call);
}

// Cuts a summary down to the six values that saving affects, so that tests can compare them as a
// whole. A missing key becomes a visible text, so a run without a summary shows up as a readable
// mismatch instead of an exception.
Summary Economy(const Summary& s) {
  Summary picked;
  for (const char* key : {"gold", "level index", "force level", "accuracy level", "partner level", "levels won"})
    picked[key] = s.count(key) ? s.at(key) : "(missing)";
  return picked;
}

}  // namespace

TEST_F(GameRunTest, ARestartResumesTheLevelIndexAndTheEconomyOfThatLevel) {
  // The saved values are all different from a fresh game's zeros, so a run that ignored the file
  // could not pass.
  Seed(
      {{"CurrentLevel", 3}, {"GoldCount", 40}, {"ForceMultiplier", 2}, {"AccuracyMultiplier", 1}, {"PartnerCount", 1}});
  std::string trace;
  // The call adds 100 gold to the saved 40, which gives the 140 expected in the summary and in the
  // trace.
  const Summary first = Run(3, {"1:GameStatsController:GameStatsController.AddGoldTest"}, nullptr, &trace);
  const Summary expected = {{"gold", "140"},         {"level index", "3"},   {"force level", "2"},
                            {"accuracy level", "1"}, {"partner level", "1"}, {"levels won", "0"}};
  EXPECT_EQ(Economy(first), expected);
  EXPECT_EQ(first.at("game seconds"), "3");
  // Level index 3 is the fourth template, which asks for 27 goals.
  EXPECT_NE(trace.find("[0.017] LevelInitialized levelIndex=3 "), std::string::npos) << trace;
  EXPECT_NE(trace.find("[0.017] LevelProgressChanged 0/27\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("[1.000] OnGoldCountChanged 140\n"), std::string::npos) << trace;

  // A new run on the same file picks up where the first one stopped.
  EXPECT_EQ(Economy(Run(2)), expected);

  // A won level sets the economy back to zero at once, in the file too; the index stays until
  // the next-level button advances it.
  Summary won = Run(2, {"1:LevelController:LevelController.WinLevel"});
  // The zeros replace the 140 gold and the upgrades left by the two runs before, which shows that
  // the win resets them and not a fresh start.
  EXPECT_EQ(Economy(won), (Summary{{"gold", "0"},
                                   {"level index", "3"},
                                   {"force level", "0"},
                                   {"accuracy level", "0"},
                                   {"partner level", "0"},
                                   {"levels won", "1"}}));
  EXPECT_EQ(Economy(Run(1))["gold"], "0");
}

TEST_F(GameRunTest, TryWinOnTheLiveLevelCountsPastTheRequirementAndWinsEachTime) {
  std::vector<std::string> calls;
  // The twenty calls fall at 1.00, 1.05 and so on up to 1.95 seconds, so the last one still lies
  // inside the two-second run.
  for (int goal = 0; goal < 20; ++goal) calls.push_back(std::to_string(1 + goal * 0.05) + ":Level:Level.TryWin");
  std::string trace;
  Summary s = Run(2, calls, nullptr, &trace);
  size_t wins = 0;
  // Searching again from one character past each hit counts every occurrence and ends when nothing
  // more is found.
  for (size_t at = trace.find("] LevelWon"); at != std::string::npos; at = trace.find("] LevelWon", at + 1)) ++wins;
  EXPECT_EQ(wins, 3u) << "the first template asks for 18 goals: goals 18, 19 and 20 each raise LevelWon";
  EXPECT_EQ(s["levels won"], "1") << "one level, however often it is won";
}

TEST_F(GameRunTest, SavedValuesOutOfRangeAreBroughtIntoRangeWithAnErrorLineEach) {
  // The accuracy value is left out on purpose: it starts at zero and must cause no error line.
  Seed({{"CurrentLevel", -2}, {"GoldCount", -5}, {"ForceMultiplier", 99}, {"PartnerCount", -1}});
  Summary s = Run(1);
  // Six entries in the force table allow levels 0 to 5, so 99 comes down to 5, while the negative
  // values rise to 0.
  EXPECT_EQ(Economy(s), (Summary{{"gold", "0"},
                                 {"level index", "0"},
                                 {"force level", "5"},
                                 {"accuracy level", "0"},
                                 {"partner level", "0"},
                                 {"levels won", "0"}}))
      << "the level index is clamped first, so the first template's tables bound the levels";
  // Each message must appear exactly once, so a value corrected twice would fail as well.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "LevelController: saved CurrentLevel is -2, below 0; using 0"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "GameStatsController: saved GoldCount is -5, below 0; using 0"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "GameStatsController: saved ForceMultiplier is 99, beyond the force table \"level1_force\" of "
                      "template index 0 (6 entries); using 5"),
            1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "GameStatsController: saved PartnerCount is -1, below 0; using 0"), 1);
}

TEST_F(GameRunTest, CallsThatNameNothingAreRefusedBeforeTheRun) {
  // The cases cover an unknown object, an unknown operation, and operations of a component that
  // the named object does not have.
  for (const char* call : {"1:Nowhere:LevelController.WinLevel", "1:LevelController:LevelController.Explode",
                           "1:Level/Pitch:Level.TryWin", "1:GameStatsController:LevelController.WinLevel"}) {
    // Starts at a value the test does not expect, so the 2 can only come from the run.
    int code = -1;
    testing::internal::CaptureStderr();
    Summary s = Run(1, {call}, &code);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << call;
    EXPECT_TRUE(s.empty()) << call << ": no summary";
    EXPECT_NE(error.find(std::string("kickchain run: --call \"") + call + "\": "), std::string::npos) << error;
  }
}

TEST_F(GameRunTest, TheLargestSavedLevelIndexPlaysWinsAndMovesOnWithoutOverflow) {
  // This is the largest 32-bit int. The level number shown is the index plus one, 2147483648,
  // which no longer fits that type.
  Seed({{"CurrentLevel", 2147483647}});
  // Built by hand because Run would make the player idle, and then nobody would press the
  // next-level button.
  app::RunOptions options;
  options.contentDir = testing_support::ShippedContentDir();
  options.prefsFile = prefs.Path().string();
  // The win comes at 1 second and the player reacts half a second later, which leaves time for the
  // next level to begin.
  options.seconds = 4;
  options.habits.winReactionTime = 0.5;
  TimedCallInto(options, "1:LevelController:LevelController.WinLevel");
  testing::internal::CaptureStderr();
  testing_support::HeadlessRunResult result = testing_support::RunHeadlessCaptured(options);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(err.find("] level 2147483648 announced"), std::string::npos) << err;
  EXPECT_NE(err.find("] level 2147483648 won"), std::string::npos) << err;
  EXPECT_EQ(result.summary["levels won"], "1");
  EXPECT_EQ(result.summary["level index"], "2147483647") << "the index stops at the largest int";
}
