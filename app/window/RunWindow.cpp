#include "app/window/RunWindow.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/GameRun.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
#include "app/window/ContentWatch.h"
#include "app/window/LivePlay.h"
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

void ReloadContent(LivePlay& live, Window& window) {
  if (live.Reload()) {
    std::fprintf(stderr, "kickchain play: content reloaded (%d)\n", live.Reloads());
    window.SetNotice("");
    return;
  }
  std::fprintf(stderr, "kickchain play: the changed content cannot be played; the last good content plays on:\n%s\n",
               live.Errors().c_str());
  window.SetNotice(live.Errors() + "\nThe last good content plays on until this is fixed.");
}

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
  std::unique_ptr<engine::PreferenceStore> prefs;  // outlives the engines, which may save as they end
  {
    LivePlay live(game);
    // Content is checked before any store is opened: refused content leaves every file as it was.
    if (!live.Load()) {
      std::fprintf(stderr, "kickchain play: %s\n", live.Errors().c_str());
      return kExitBadInput;
    }

    Window window;
    WindowSettings settings;
    settings.inspectorOpen = options.inspector;
    settings.width = options.width;
    settings.height = options.height;
    std::string error;
    if (!window.Open(settings, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      return kExitFailure;
    }
    prefs = OpenPreferences(game.prefsFile, game.fresh);
    engine::PreferenceStore::SetActive(prefs.get());
    if (!live.Start()) {
      std::fprintf(stderr, "kickchain play: %s\n", live.Errors().c_str());
      engine::PreferenceStore::SetActive(nullptr);
      return kExitBadInput;
    }
    GameRun* first = live.CurrentRun();
    // Saved content is checked and, when it plays, rebuilt at the same level with the same save;
    // a recording keeps to the content it began with, so it is not reloaded under it.
    ContentWatch watch;
    bool watching = false;
    if (!game.recordFile.empty()) {
      std::fprintf(stderr, "kickchain play: recording: content changes are not reloaded\n");
    } else if (!(watching = watch.Start(game.contentDir, error))) {
      std::fprintf(stderr, "kickchain play: %s; the window plays on without reloading\n", error.c_str());
    }
    FrameSettings frames;
    frames.frames = options.frames;
    frames.screenshotFile = options.screenshotFile;
    frames.fixedDelta = 1.0f / static_cast<float>(kWindowFps);  // as `run --fps 60` steps
    frames.game = first;
    frames.nextGame = [&]() {
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (watching && watch.Settled(now)) ReloadContent(live, window);
      return live.CurrentRun();
    };
    if (!window.Run(first->Engine(), frames, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    }
    if (live.Reloads() == 0 && !first->FinishRecording(error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
  return code;
}

}  // namespace app
