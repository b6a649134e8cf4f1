/*
 * Plays the game without a window for a number of frames worked out beforehand and prints the
 * closing figures. RunHeadless seeds the random numbers, rejects an unusable preference path,
 * loads the content, opens the store, starts the game and ticks it, then ends the recording and
 * prints the summary. The order matters: content is judged before the store is opened, and the
 * store is made active before the game starts and outlives it. Progress and problems go to stderr,
 * which keeps stdout for the summary.
 */
#include "app/RunCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "app/GameRun.h"
#include "game/progress/SavedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"

namespace app {
namespace {

constexpr int kExitDone = 0;
// Used when the recording could not be completed: the play itself ran to its end, and its summary
// is still printed.
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

// A progress line on stderr: rewritten in place on a terminal, one line a minute of game time otherwise.
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled), terminal_(isatty(STDERR_FILENO) != 0) {}
  /// Whether a line is due at `gameSeconds`: the figures need gathering only then.
  bool Due(double gameSeconds) const { return enabled_ && gameSeconds - lastShown_ >= (terminal_ ? 1.0 : 60.0); }
  void Show(double gameSeconds, const RunSummary& s) {
    lastShown_ = gameSeconds;
    // On a terminal the text starts with a carriage return and has no line break, so the next one
    // is written over it. Elsewhere each is a line of its own.
    std::fprintf(stderr, "%sprogress: %.0f s, levels won %d, goals %d, misses %d, gold %d%s", terminal_ ? "\r" : "",
                 gameSeconds, s.levelsWon, s.goals, s.misses, s.gold, terminal_ ? "" : "\n");
    shownOnTerminal_ = terminal_;
  }
  void Finish() {
    // Ends the line left open on the terminal, so later output starts on a fresh one; nothing is
    // written if no progress was shown there.
    if (shownOnTerminal_) std::fputc('\n', stderr);
  }

 private:
  bool enabled_;
  bool terminal_;
  bool shownOnTerminal_ = false;
  // Starting from 0 makes the first line wait a full interval: one game second on a terminal,
  // sixty elsewhere.
  double lastShown_ = 0;
};

}  // namespace

namespace {

// Used both by the check and by the opening, so the path that was examined is the one that gets
// opened.
std::filesystem::path PreferencesPath(const std::string& prefsFile) {
  return prefsFile.empty() ? engine::PreferenceStore::DefaultPath() : std::filesystem::path(prefsFile);
}

}  // namespace

std::unique_ptr<engine::PreferenceStore> OpenPreferences(const std::string& prefsFile, bool fresh) {
  if (fresh) return engine::PreferenceStore::OpenInMemory();
  return engine::PreferenceStore::Open(PreferencesPath(prefsFile));
}

std::string PreferencesProblem(const std::string& prefsFile, bool fresh) {
  if (fresh) return {};
  const std::filesystem::path path = PreferencesPath(prefsFile);
  std::string problem = engine::PreferenceStore::PathProblem(path);
  if (problem.empty()) return {};
  // Blames the option only when the user gave one; the default path is described in words instead.
  return (prefsFile.empty() ? "the preference file '" : "--prefs '") + path.string() + "': " + problem;
}

bool HoldsSavedGame(const engine::PreferenceStore& prefs) {
  // One of these keys is enough. A store that holds only other keys does not count as a saved
  // game.
  for (const char* key : {GOLD_COUNT_PREFS_KEY, FORCE_MULTIPLIER_PREFS_KEY, ACCURACY_MULTIPLIER_PREFS_KEY,
                          PARTNER_COUNT_PREFS_KEY, CURRENT_LEVEL_INDEX_PREFS_KEY})
    if (prefs.HasKey(key)) return true;
  return false;
}

void PrintSummary(const RunSummary& s) {
  // %g keeps up to six significant digits and drops trailing zeros: 90 prints as "90" and 2.5 as
  // "2.5".
  std::printf("game seconds: %g\n", s.gameSeconds);
  std::printf("wall seconds: %.3f\n", s.wallSeconds);
  std::printf("levels won: %d\n", s.levelsWon);
  std::printf("goals: %d\n", s.goals);
  std::printf("misses: %d\n", s.misses);
  std::printf("saves: %d\n", s.saves);
  std::printf("balls: %d\n", s.balls);
  std::printf("balls in flight: %d\n", s.ballsInFlight);
  std::printf("gold: %d\n", s.gold);
  std::printf("level index: %d\n", s.levelIndex);
  std::printf("force level: %d\n", s.forceLevel);
  std::printf("accuracy level: %d\n", s.accuracyLevel);
  std::printf("partner level: %d\n", s.partnerLevel);
  std::fflush(stdout);
}

int RunHeadless(const RunOptions& options) {
  // Taken before anything else, so the wall seconds include loading the content and ending the
  // game, not just the frames.
  auto wallStart = std::chrono::steady_clock::now();
  engine::Log::SetQuiet(options.quiet);
  engine::UniformRandom::Seed(options.seed);

  if (std::string problem = PreferencesProblem(options.prefsFile, options.fresh); !problem.empty()) {
    std::fprintf(stderr, "kickchain run: %s\n", problem.c_str());
    return kExitBadInput;
  }
  RunSummary summary;
  int code = kExitDone;
  std::unique_ptr<engine::PreferenceStore> prefs;  // outlives the run, which may save as it ends
  {
    GameRun run(options);
    std::string error;
    // Content is checked before the store is opened: refused content leaves every file as it was.
    if (!run.Load(error)) {
      std::fprintf(stderr, "kickchain run: %s\n", error.c_str());
      return kExitBadInput;
    }
    prefs = OpenPreferences(options.prefsFile, options.fresh);
    engine::PreferenceStore::SetActive(prefs.get());
    // Asked before Start, so the answer describes what the store held when opened and not what
    // starting the game may save.
    const bool resuming = HoldsSavedGame(*prefs);
    if (!run.Start(error)) {
      std::fprintf(stderr, "kickchain run: %s\n", error.c_str());
      return kExitBadInput;
    }
    if (resuming && !options.quiet) {
      // Filled after Start, so the message shows the values the game really resumed with.
      run.Fill(summary);
      std::fprintf(stderr,
                   "resuming from %s: level index %d, gold %d, force level %d, accuracy level %d, "
                   "partner level %d (--fresh starts over)\n",
                   prefs->Path().string().c_str(), summary.levelIndex, summary.gold, summary.forceLevel,
                   summary.accuracyLevel, summary.partnerLevel);
    }
    const float frameDelta = 1.0f / static_cast<float>(options.fps);
    // The count is fixed up front rather than tested against the game time, so rounding in the
    // summed steps cannot add or drop a frame. 60 seconds at 60 fps are 3600 ticks.
    const int64_t frames = FramesToPlay(options.seconds, options.fps);
    ProgressLine progress(!options.quiet);
    for (int64_t frame = 0; frame < frames; ++frame) {
      run.Frame(frameDelta);
      if (!progress.Due(run.GameTime())) continue;
      run.Fill(summary);
      progress.Show(run.GameTime(), summary);
    }
    progress.Finish();
    summary.gameSeconds = run.GameTime();
    run.Fill(summary);  // while the run's engine is still the running one
    if (!run.FinishRecording(error)) {
      std::fprintf(stderr, "kickchain run: %s\n", error.c_str());
      code = kExitFailure;
    }
  }
  // By now the game has ended with its store still active. `prefs` itself lives on, because the
  // lines below ask it whether saving stopped.
  engine::PreferenceStore::SetActive(nullptr);
  // The line of the moment may have scrolled away with the log: say it again at the end.
  if (!prefs->SavesStoppedAt().empty())
    engine::Log::Error("Saves to preference file '" + prefs->Path().string() + "' stopped at " +
                       prefs->SavesStoppedAt() + " (" + prefs->SavesStoppedBecause() +
                       "); what this run changed after that is not saved");

  summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  PrintSummary(summary);
  return code;
}

}  // namespace app
