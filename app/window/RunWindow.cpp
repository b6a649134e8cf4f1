#include "app/window/RunWindow.h"

#include <cstdio>
#include <memory>

#include "app/EngineTypes.h"
#include "app/GameRun.h"
#include "app/PlayableContent.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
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

int RunWindow(const std::string& contentDir, const std::string& prefsFile, const WindowOptions& options) {
  if (!options.screenshotFile.empty() && options.frames <= 0) {
    std::fprintf(stderr, "kickchain play: --screenshot needs --frames N (the frame to save)\n");
    return kExitBadInput;
  }
  engine::Log::SetEchoToStderr(true);

  int code = kExitDone;
  std::unique_ptr<engine::PreferenceStore> prefs;  // outlives the engine, which may save as it ends
  {
    // Declared so that the engine goes first, then the content its objects were made from.
    engine::TypeRegistry types;  // the loader and the inspector read the registered fields
    std::unique_ptr<engine::ContentLoader> loader;
    engine::Engine engine;
    // Content is checked before any store is opened: refused content leaves every file as it was.
    std::string scenePath, error;
    if (!FindScene(contentDir, options.demo ? kDemoScene : options.scene, scenePath, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      return kExitBadInput;
    }
    RegisterContentTypes(types);
    loader = std::make_unique<engine::ContentLoader>(types, ContentOf(contentDir, options.overrides));
    std::unique_ptr<engine::Scene> scene = LoadPlayableScene(types, *loader, contentDir, scenePath, error);
    if (!scene) {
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
    // The demo starts from nothing and leaves no save behind; so does --fresh.
    prefs = OpenPreferences(prefsFile, options.fresh || options.demo);
    engine::PreferenceStore::SetActive(prefs.get());
    engine.System<engine::UiSystem>();  // clicks reach the tap area through the UI
    engine.LoadScene(std::move(scene));
    FrameSettings frames;
    frames.frames = options.frames;
    frames.screenshotFile = options.screenshotFile;
    frames.fixedDelta = options.frames > 0 ? kCountedFrameDelta : 0;
    if (!window.Run(engine, frames, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      code = kExitFailure;
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
  return code;
}

}  // namespace app
