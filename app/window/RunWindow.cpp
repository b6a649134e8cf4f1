#include "app/window/RunWindow.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/EngineTypes.h"
#include "app/GameRun.h"
#include "app/PlayableContent.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
#include "app/window/ContentWatch.h"
#include "app/window/LivePlay.h"
#include "app/window/Window.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
// Screenshots and counted runs step the game by exactly one display frame, so the same
// command draws the same picture on every machine.
constexpr float kCountedFrameDelta = 1.0f / 60.0f;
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

int RunWindow(const std::string& contentDir, const std::string& prefsFile, const WindowOptions& options) {
  if (!options.screenshotFile.empty() && options.frames <= 0) {
    std::fprintf(stderr, "kickchain play: --screenshot needs --frames N (the frame to save)\n");
    return kExitBadInput;
  }
  engine::Log::SetEchoToStderr(true);

  int code = kExitDone;
  std::unique_ptr<engine::PreferenceStore> prefs;  // outlives the engines, which may save as they end
  {
    // Content is checked before any store is opened: refused content leaves every file as it was.
    std::string scenePath, error;
    if (!FindScene(contentDir, options.demo ? kDemoScene : options.scene, scenePath, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      return kExitBadInput;
    }
    LivePlay live(contentDir, scenePath, options.overrides);
    if (!live.Load()) {
      std::fprintf(stderr, "kickchain play: %s\n", live.Errors().c_str());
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
    // The demo starts from nothing and leaves no save behind; so does --fresh.
    prefs = OpenPreferences(prefsFile, options.fresh || options.demo);
    engine::PreferenceStore::SetActive(prefs.get());
    live.Start();
    // Saved content is checked and, when it plays, rebuilt at the same level with the same save.
    ContentWatch watch;
    const bool watching = watch.Start(contentDir, error);
    if (!watching) std::fprintf(stderr, "kickchain play: %s; the window plays on without reloading\n", error.c_str());
    FrameSettings frames;
    frames.frames = options.frames;
    frames.screenshotFile = options.screenshotFile;
    frames.fixedDelta = options.frames > 0 ? kCountedFrameDelta : 0;
    frames.nextEngine = [&]() {
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (watching && watch.Settled(now)) ReloadContent(live, window);
      return live.Current();
    };
    if (!window.Run(*live.Current(), frames, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
  return code;
}

}  // namespace app
