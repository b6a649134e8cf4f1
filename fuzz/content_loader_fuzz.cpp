// Fuzzes content loading: the input is up to four files, separated by lines "%%", taken as
// scenes/s.json, templates/t.json, assets/a.json and assets/b.json. Each input is validated, then
// loaded; content that loads is brought alive in an engine, its wired events invoked, its
// template instantiated and a frame run. Nothing may crash, hang or trip a sanitizer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentValidation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/platform/content/TestTypes.h"

namespace {

const engine::TypeRegistry& Types() {
  static engine::TypeRegistry* types = [] {
    engine::Log::SetEchoToStderr(false);
    auto* made = new engine::TypeRegistry();
    content_test::RegisterTestTypes(*made);
    return made;
  }();
  return *types;
}

void Exercise(engine::SceneObject& object) {
  if (auto* probe = object.GetComponent<content_test::Probe>()) {
    probe->onPoke.Invoke();
    if (probe->note) probe->note->onRead.Invoke();
  }
  for (const auto& child : object.Children()) Exercise(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::TypeRegistry& types = Types();
  static const char* const kPaths[] = {"scenes/s.json", "templates/t.json", "assets/a.json", "assets/b.json"};
  auto source = std::make_shared<engine::MemorySource>();
  std::string_view input(reinterpret_cast<const char*>(data), size);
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
  if (!scene.Ok()) return 0;
  engine::Engine engine;
  engine.LoadScene(std::move(scene.value));
  for (const auto& root : engine.ActiveScene().Roots()) Exercise(*root);
  if (rig.Ok() && rig.value) Exercise(engine.Instantiate(*rig.value));
  engine.Tick(0.02f);
  return 0;
}
