#pragma once
// A scene with LevelController (over templates made in code) and GameStatsController (over
// tables made in code), on an in-memory preference store, and a recorder of the stat events.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TestLog.h"

namespace stats_test {

/// Writes every stat event it gets as one text: "gold 15", "force 1 2.5/30".
struct StatRecorder {
  std::vector<std::string> events;
  void Gold(int32_t count) { events.push_back("gold " + std::to_string(count)); }
  void Force(int32_t level, const UpgradeData& entry) { Record("force", level, entry); }
  void Accuracy(int32_t level, const UpgradeData& entry) { Record("accuracy", level, entry); }
  void Partner(int32_t level, const UpgradeData& entry) { Record("partner", level, entry); }
  void Record(const char* stat, int32_t level, const UpgradeData& entry) {
    events.push_back(engine::Format("{0} {1} {2}/{3}", stat, level, entry.data, entry.price));
  }
};

/// A table with `entries` as {data, price}.
inline std::shared_ptr<UpgradeValueStorage> MakeTable(const std::string& name,
                                                      std::initializer_list<UpgradeData> entries) {
  auto table = std::make_shared<UpgradeValueStorage>();
  table->SetName(name);
  table->elements = entries;
  return table;
}

class StatsScene : public ::testing::Test {
 protected:
  StatsScene() : store(engine::PreferenceStore::OpenInMemory()) { engine::PreferenceStore::SetActive(store.get()); }
  ~StatsScene() override { engine::PreferenceStore::SetActive(nullptr); }

  /// `count` level templates, each a detached root named "Template <k>" with a Level.
  void MakeTemplates(int count) {
    for (int k = 0; k < count; ++k) {
      templates.push_back(engine::SceneObject::CreateDetached("Template " + std::to_string(k)));
      templates.back()->AddComponent<Level>();
    }
  }

  /// Creates LevelController and then GameStatsController with the tables set, as a scene
  /// places them, in the running engine; their creation steps load what the store holds now.
  void Start() {
    engine::Engine& running = engine::Engine::Current();
    engine::SceneObject& levelsObject = running.CreateObject("LevelController");
    levelsObject.SetActive(false);
    levels = &levelsObject.AddComponent<LevelController>();
    for (const auto& t : templates) levels->levelPrefabs.push_back(t->GetHandle());
    levels->alwaysCreatedIndex = alwaysCreatedIndex;
    levelsObject.SetActive(true);

    engine::SceneObject& statsObject = running.CreateObject("GameStatsController");
    statsObject.SetActive(false);
    stats = &statsObject.AddComponent<GameStatsController>();
    stats->forceUpgradeValueStorages = forceTables;
    stats->accuracyUpgradeValueStorages = accuracyTables;
    stats->partnerUpgradeValueStorages = partnerTables;
    statsObject.SetActive(true);
  }

  /// Subscribes the recorder to all four events.
  void Record() {
    stats->OnGoldCountChanged.Subscribe(StatCallback<int32_t>::Bind<&StatRecorder::Gold>(recorder));
    stats->OnForceValueChanged.Subscribe(
        GameStatsController::OnStatChangedEventHandler::Bind<&StatRecorder::Force>(recorder));
    stats->OnAccuracyValueChanged.Subscribe(
        GameStatsController::OnStatChangedEventHandler::Bind<&StatRecorder::Accuracy>(recorder));
    stats->OnPartnerValueChanged.Subscribe(
        GameStatsController::OnStatChangedEventHandler::Bind<&StatRecorder::Partner>(recorder));
  }

  int Saved(const char* key) const { return store->GetInt(key); }

  testing_support::QuietCapture log;
  StatRecorder recorder;  // outlives the engine, whose controllers hold it by address
  std::unique_ptr<engine::PreferenceStore> store;
  std::vector<std::unique_ptr<engine::SceneObject>> templates;
  std::vector<std::shared_ptr<UpgradeValueStorage>> forceTables, accuracyTables, partnerTables;
  int32_t alwaysCreatedIndex = -1;
  engine::Engine engine;
  LevelController* levels = nullptr;
  GameStatsController* stats = nullptr;
};

}  // namespace stats_test
