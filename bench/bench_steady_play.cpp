// The whole program in steady play, as `kickchain run` plays it: the shipped content, the
// automatic player tapping the pitch and buying upgrades, levels won and rebuilt, every save
// written to a preference file on disk. Ten minutes of game after two of warm-up, one frame per
// iteration: CPU time and allocations at malloc per frame (SQLite's among them), and those of the
// frames that build no level. Beside it, one build of the shipped first level: its allocations,
// and its time alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameRun.h"
#include "app/RunOptions.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/ShippedLevelPlay.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

constexpr int kFps = 60;
constexpr int kWarmFrames = 120 * kFps;
constexpr int kPlayedFrames = 600 * kFps;

/// A preference file of this process in the temp folder, gone with its journal before and after.
class ScratchPrefs {
 public:
  ScratchPrefs()
      : path_(std::filesystem::temp_directory_path() / ("bench_steady_play_" + std::to_string(getpid()) + ".sqlite")) {
    Remove();
  }
  ~ScratchPrefs() { Remove(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path_.string() + suffix);
  }
  std::filesystem::path path_;
};

}  // namespace

static void BM_WholeProgramSteadyPlay(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  ScratchPrefs prefsFile;
  {
    auto prefs = engine::PreferenceStore::Open(prefsFile.Path());
    engine::PreferenceStore::SetActive(prefs.get());
    app::RunOptions options;
    options.contentDir = std::string(KC_SOURCE_DIR) + "/content";
    options.quiet = true;
    options.seconds = (kWarmFrames + kPlayedFrames) / static_cast<double>(kFps);
    engine::UniformRandom::Seed(options.seed);
    {
      app::GameRun run(options);
      std::string error;
      if (!run.Start(error)) {
        state.SkipWithError(error.c_str());
      } else {
        const float frameDelta = 1.0f / kFps;
        for (int i = 0; i < kWarmFrames; ++i) run.Frame(frameDelta);
        // Frames that build a level (a new Level component appears) and the frame after it, whose
        // physics step takes the new bodies in, are counted apart: a build makes its objects,
        // every other frame should take nothing from the heap.
        LevelController& levels = *LevelController::Instance();
        uint64_t outsideBuilds = 0;
        int builds = 0;
        bool builtLastFrame = false;
        const uint64_t before = bench::AllocationCount();
        for (auto _ : state) {
          const engine::Handle<Level> level(levels.CurrentLevel());
          const uint64_t frameStart = bench::AllocationCount();
          run.Frame(frameDelta);
          const bool built = engine::Handle<Level>(levels.CurrentLevel()) != level;
          builds += built;
          if (!built && !builtLastFrame) outsideBuilds += bench::AllocationCount() - frameStart;
          builtLastFrame = built;
        }
        bench::ReportAllocationsPerIteration(state, before, "allocs/frame");
        state.counters["allocs_outside_builds"] = static_cast<double>(outsideBuilds);
        state.counters["level_builds"] = builds;
        app::RunSummary summary;
        run.Fill(summary);
        state.counters["levels_won"] = summary.levelsWon;
        state.counters["game_s"] = run.GameTime();
      }
    }
    engine::PreferenceStore::SetActive(nullptr);
  }
  engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_WholeProgramSteadyPlay)->Iterations(kPlayedFrames)->Unit(benchmark::kMicrosecond);

// The shipped first level destroyed and built again from its template, with the frame after each
// (the destruction completes at the end of a frame); allocations are those of one build alone,
// counted once the game is warm.
static void BM_LevelDestroyAndBuild(benchmark::State& state) {
  bench::ShippedLevelPlay game(0);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  LevelController& levels = *LevelController::Instance();
  auto rebuild = [&] {
    levels.DestroyCurrentLevel();
    game.Frame();
    levels.CreateLevel();
    game.Frame();
  };
  for (int i = 0; i < 5; ++i) rebuild();
  for (auto _ : state) rebuild();

  levels.DestroyCurrentLevel();
  game.Frame();
  const uint64_t before = bench::AllocationCount();
  levels.CreateLevel();
  state.counters["allocs/build"] = static_cast<double>(bench::AllocationCount() - before);
  game.Frame();
}
BENCHMARK(BM_LevelDestroyAndBuild)->Unit(benchmark::kMicrosecond);

// One build of the shipped first level from its template alone, the game warm: the destruction of
// the level before it and the frames around are left out of the time. allocs/build: the mean of
// the builds timed.
static void BM_LevelBuild(benchmark::State& state) {
  bench::ShippedLevelPlay game(0);
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  LevelController& levels = *LevelController::Instance();
  auto destroy = [&] {
    levels.DestroyCurrentLevel();
    game.Frame();
  };
  for (int i = 0; i < 5; ++i) {
    destroy();
    levels.CreateLevel();
    game.Frame();
  }
  uint64_t buildAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    destroy();
    const uint64_t before = bench::AllocationCount();
    state.ResumeTiming();
    levels.CreateLevel();
    state.PauseTiming();
    buildAllocations += bench::AllocationCount() - before;
    game.Frame();
    state.ResumeTiming();
  }
  state.counters["allocs/build"] = static_cast<double>(buildAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
