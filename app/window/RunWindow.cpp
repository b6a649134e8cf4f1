#include "app/window/RunWindow.h"

#include <cstdio>
#include <memory>

#include "app/GameRun.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
#include "app/window/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"

namespace app {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
// Every tick is one step of a 60th of a second, as `run --fps 60` steps: the same command draws
// the same picture on every machine, and a recorded play replays alike.
constexpr int kWindowFps = 60;
// What `--demo` shows: the prototype scene of the content, authored like every other scene.
constexpr const char* kDemoScene = "prototype";

}  // namespace

int RunWindow(const RunOptions& gameOptions, const WindowOptions& options) {
  if (!options.screenshotFile.empty() && options.frames <= 0) {
    std::fprintf(stderr, "kickchain play: --screenshot needs --frames N (the frame to save)\n");
    return kExitBadInput;
  }
  if (std::string problem = PreferencesProblem(gameOptions.prefsFile, gameOptions.fresh || options.demo);
      !problem.empty()) {
    std::fprintf(stderr, "kickchain play: %s\n", problem.c_str());
    return kExitBadInput;
  }
  engine::Log::SetEchoToStderr(true);
  RunOptions game = gameOptions;
  game.fps = kWindowFps;
  game.quiet = true;
  if (options.demo) {  // the demo starts from nothing and leaves no save behind
    game.scene = kDemoScene;
    game.fresh = true;
  }
  engine::UniformRandom::Seed(game.seed);

  int code = kExitDone;
  std::unique_ptr<engine::PreferenceStore> prefs;  // outlives the engine, which may save as it ends
  {
    GameRun run(game);
    // Content is checked before any store is opened: refused content leaves every file as it was.
    std::string error;
    if (!run.Load(error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      return kExitBadInput;
    }

    Window window;
    WindowSettings settings;
    settings.inspectorOpen = options.inspector;
    settings.width = options.width;
    settings.height = options.height;
    if (!window.Open(settings, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      return kExitFailure;
    }
    prefs = OpenPreferences(game.prefsFile, game.fresh);
    engine::PreferenceStore::SetActive(prefs.get());
    if (!run.Start(error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      engine::PreferenceStore::SetActive(nullptr);
      return kExitBadInput;
    }
    FrameSettings frames;
    frames.frames = options.frames;
    frames.screenshotFile = options.screenshotFile;
    frames.fixedDelta = 1.0f / static_cast<float>(kWindowFps);  // as `run --fps 60` steps
    frames.game = &run;
    if (!window.Run(run.Engine(), frames, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    }
    if (!run.FinishRecording(error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
  return code;
}

}  // namespace app
