#include "app/RunCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "app/GameRun.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"

namespace app {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 2;

// A progress line on stderr: rewritten in place on a terminal, one line a minute of game time otherwise.
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled), terminal_(isatty(STDERR_FILENO) != 0) {}
  /// Whether a line is due at `gameSeconds`: the figures need gathering only then.
  bool Due(double gameSeconds) const {
    return enabled_ && gameSeconds - lastShown_ >= (terminal_ ? 1.0 : 60.0);
  }
  void Show(double gameSeconds, const RunSummary& s) {
    lastShown_ = gameSeconds;
    std::fprintf(stderr, "%sprogress: %.0f s, levels won %d, goals %d, misses %d, gold %d%s",
                 terminal_ ? "\r" : "", gameSeconds, s.levelsWon, s.goals, s.misses, s.gold,
                 terminal_ ? "" : "\n");
    shownOnTerminal_ = terminal_;
  }
  void Finish() {
    if (shownOnTerminal_) std::fputc('\n', stderr);
  }

 private:
  bool enabled_;
  bool terminal_;
  bool shownOnTerminal_ = false;
  double lastShown_ = 0;
};

}  // namespace

void PrintSummary(const RunSummary& s) {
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
  auto wallStart = std::chrono::steady_clock::now();
  engine::Log::SetEchoToStderr(!options.quiet);
  engine::UniformRandom::Seed(options.seed);

  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::Open(
      options.prefsFile.empty() ? engine::PreferenceStore::DefaultPath()
                                : std::filesystem::path(options.prefsFile));
  engine::PreferenceStore::SetActive(prefs.get());

  RunSummary summary;
  {
    GameRun run(options);
    std::string error;
    if (!run.Start(error)) {
      std::fprintf(stderr, "kickchain run: %s\n", error.c_str());
      return kExitBadInput;
    }
    const float frameDelta = 1.0f / static_cast<float>(options.fps);
    const int64_t frames = static_cast<int64_t>(std::ceil(options.seconds * options.fps - 1e-9));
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
  }
  engine::PreferenceStore::SetActive(nullptr);
  // The line of the moment may have scrolled away with the log: say it again at the end.
  if (!prefs->SavesStoppedAt().empty())
    engine::Log::Error("Saves to preference file '" + prefs->Path().string() + "' stopped at " +
                       prefs->SavesStoppedAt() + " (" + prefs->SavesStoppedBecause() +
                       "); what this run changed after that is not saved");

  summary.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  PrintSummary(summary);
  return kExitDone;
}

}  // namespace app
