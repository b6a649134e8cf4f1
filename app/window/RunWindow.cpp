#include "app/window/RunWindow.h"

#include <cstdio>
#include <memory>

#include "app/window/DemoScene.h"
#include "app/window/Window.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace app {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
// Screenshots and counted runs step the game by exactly one display frame, so the same
// command draws the same picture on every machine.
constexpr float kCountedFrameDelta = 1.0f / 60.0f;

}  // namespace

int RunWindow(const std::string& contentDir, const std::string& prefsFile, const WindowOptions& options) {
  if (!options.screenshotFile.empty() && options.frames <= 0) {
    std::fprintf(stderr, "kickchain play: --screenshot needs --frames N (the frame to save)\n");
    return kExitBadInput;
  }
  engine::Log::SetEchoToStderr(true);
  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::Open(
      prefsFile.empty() ? engine::PreferenceStore::DefaultPath() : std::filesystem::path(prefsFile));
  engine::PreferenceStore::SetActive(prefs.get());

  int code = kExitDone;
  {
    engine::Engine engine;
    engine::TypeRegistry types;  // the inspector reads the fields of the types registered here
    if (options.demo) {
      RegisterDemoTypes(types);
      for (const std::string& problem : types.Problems()) engine::Log::Error("Demo types: " + problem);
      BuildDemoScene(engine);
    } else {
      engine::Log::Info(engine::Format(
          "kickchain play: content from {0} cannot be loaded by this build yet; the scene is empty "
          "(--demo shows the demo scene)",
          contentDir));
    }

    Window window;
    WindowSettings settings;
    settings.inspectorOpen = options.inspector;
    std::string error;
    if (!window.Open(settings, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    } else {
      FrameSettings frames;
      frames.frames = options.frames;
      frames.screenshotFile = options.screenshotFile;
      frames.fixedDelta = options.frames > 0 ? kCountedFrameDelta : 0;
      if (!window.Run(engine, frames, error)) {
        std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
        code = kExitFailure;
      }
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
  return code;
}

}  // namespace app
