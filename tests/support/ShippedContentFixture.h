#pragma once
// A test fixture over the shipped content: the program's types registered, a loader over the
// content folder (or a source built on it), an in-memory preference file made active, an engine
// and quiet log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameRun.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/ContentSource.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TestLog.h"

namespace testing_support {

/// The shipped content folder of this source tree.
inline std::string ShippedContentDir() { return std::string(KC_SOURCE_DIR) + "/content"; }

class ShippedContentFixture : public ::testing::Test {
 protected:
  /// Loads from `source` (by default the shipped content folder itself).
  explicit ShippedContentFixture(std::shared_ptr<const engine::ContentSource> source =
                                     std::make_shared<engine::DirectorySource>(ShippedContentDir()))
      : store(engine::PreferenceStore::OpenInMemory()), loader(Registered(types), std::move(source)) {
    engine::PreferenceStore::SetActive(store.get());
  }
  ~ShippedContentFixture() override { engine::PreferenceStore::SetActive(nullptr); }

  /// Loads the main scene into the engine; false (with the errors reported) when it does not load.
  bool LoadMainScene() {
    auto scene = loader.LoadScene(app::kMainScenePath);
    EXPECT_TRUE(scene.Ok()) << engine::ToText(scene.errors);
    if (!scene.Ok()) return false;
    engine.LoadScene(std::move(scene.value));
    return true;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  QuietCapture log;
  std::unique_ptr<engine::PreferenceStore> store;
  engine::TypeRegistry types;
  engine::ContentLoader loader;
  engine::Engine engine;

 private:
  static engine::TypeRegistry& Registered(engine::TypeRegistry& registry) {
    app::RegisterContentTypes(registry);
    return registry;
  }
};

}  // namespace testing_support
