// Fuzzes content loading, in two forms told apart by the input's first line.
//
// Test types: up to four files, separated by lines "%%", taken as scenes/s.json,
// templates/t.json, assets/a.json and assets/b.json. Each input is validated, then loaded;
// content that loads is brought alive in an engine, its wired events invoked, its template
// instantiated and a frame run.
//
// The game: an input whose first line is "%% PATH" holds files, each after a line "%% PATH"
// (fuzz/seed_from_content.sh writes a content folder so). It is validated with the game's own
// types and playability checks, its main scene is loaded the way run and play load it, and
// content that plays is brought alive with the automatic player for a few game seconds.
// Content that validates must play.
//
// Nothing may crash, hang or trip a sanitizer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/AutoPlayer.h"
#include "app/GameRun.h"
#include "app/PlayableContent.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/ContentValidation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/content/TestTypes.h"

namespace {

constexpr std::string_view kFileLine = "%% ";
// Game frames of a playable input: twelve game seconds, enough for the first goals and misses.
constexpr int kGameFrames = 360;
constexpr float kGameFrame = 1.0f / 30.0f;
// More files than any content has: the rest of a longer input is the last file's text.
constexpr int kMaxGameFiles = 256;

template <class Register>
const engine::TypeRegistry& Registry(Register registerTypes) {
  engine::Log::SetEchoToStderr(false);
  auto* made = new engine::TypeRegistry();  // lives as long as the process, as libFuzzer's inputs do
  registerTypes(*made);
  return *made;
}

const engine::TypeRegistry& TestTypes() {
  static const engine::TypeRegistry& types = Registry(content_test::RegisterTestTypes);
  return types;
}

const engine::TypeRegistry& GameTypes() {
  static const engine::TypeRegistry& types = Registry(app::RegisterContentTypes);
  return types;
}

void Exercise(engine::SceneObject& object) {
  if (auto* probe = object.GetComponent<content_test::Probe>()) {
    probe->onPoke.Invoke();
    if (probe->note) probe->note->onRead.Invoke();
  }
  for (const auto& child : object.Children()) Exercise(*child);
}

void FuzzTestTypes(std::string_view input) {
  const engine::TypeRegistry& types = TestTypes();
  static const char* const kPaths[] = {"scenes/s.json", "templates/t.json", "assets/a.json", "assets/b.json"};
  auto source = std::make_shared<engine::MemorySource>();
  for (const char* path : kPaths) {
    size_t split = input.find("\n%%\n");
    source->Add(path, std::string(input.substr(0, split)));
    if (split == std::string_view::npos) break;
    input.remove_prefix(split + 4);
  }

  engine::ValidationReport report = engine::ValidateContent(types, *source);
  (void)report.Text();

  engine::ContentLoader loader(types, source);
  auto scene = loader.LoadScene("scenes/s.json");
  auto rig = loader.LoadTemplate("templates/t.json");
  // Content that validates must load.
  if (report.Ok() && (!scene.Ok() || (source->Read("templates/t.json") && !rig.Ok()))) __builtin_trap();
  if (!scene.Ok()) return;
  engine::Engine engine;
  engine.LoadScene(std::move(scene.value));
  for (const auto& root : engine.ActiveScene().Roots()) Exercise(*root);
  if (rig.Ok() && rig.value) Exercise(engine.Instantiate(*rig.value));
  engine.Tick(0.02f);
}

// The files of a game input: "%% PATH" lines, each followed by its file's text.
std::shared_ptr<engine::MemorySource> GameFiles(std::string_view input) {
  auto source = std::make_shared<engine::MemorySource>();
  for (int file = 0; file < kMaxGameFiles && input.substr(0, kFileLine.size()) == kFileLine; ++file) {
    input.remove_prefix(kFileLine.size());
    const size_t lineEnd = input.find('\n');
    const std::string path(input.substr(0, lineEnd));
    input.remove_prefix(lineEnd == std::string_view::npos ? input.size() : lineEnd + 1);
    const size_t next = file + 1 < kMaxGameFiles ? input.find("\n%% ") : std::string_view::npos;
    source->Add(path, std::string(input.substr(0, next)));
    input.remove_prefix(next == std::string_view::npos ? input.size() : next + 1);
  }
  return source;
}

void FuzzGame(std::string_view input) {
  const engine::TypeRegistry& types = GameTypes();
  std::shared_ptr<engine::MemorySource> source = GameFiles(input);

  engine::ValidationReport report = engine::ValidateContent(types, *source, app::kMainScenePath);
  (void)report.Text();
  (void)report.WarningText();

  // The store outlives the engine, which may save as it ends; the content outlives the objects
  // made from it.
  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(prefs.get());
  {
    engine::ContentLoader loader(types, source);
    engine::Engine engine;
    std::string error;
    std::unique_ptr<engine::Scene> scene =
        app::LoadPlayableScene(types, loader, "fuzz", app::kMainScenePath, error, /*printWarnings=*/false);
    if (report.Ok() && !scene) __builtin_trap();  // validate said it plays, run would refuse it
    if (scene) {
      engine::UniformRandom::Seed(1);
      app::AutoPlayer player(engine, app::AutoPlayerHabits{});
      engine.System<engine::UiSystem>();  // the player's taps reach the tap area through the UI
      engine.LoadScene(std::move(scene));
      for (int frame = 0; frame < kGameFrames; ++frame) {
        player.BeforeFrame();
        engine.Tick(kGameFrame);
      }
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.substr(0, kFileLine.size()) == kFileLine)
    FuzzGame(input);
  else
    FuzzTestTypes(input);
  return 0;
}
