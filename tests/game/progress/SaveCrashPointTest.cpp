// Crash points of the game's saves, one by one: for a purchase, a won level and a level advance,
// the power is cut at every sync the save makes, what was not synced is dropped, and the file is
// then opened again as the next start would open it. It must pass SQLite's integrity check and
// hold the state from before the save or the state after it, never a mix.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/game/progress/StatsTestScene.h"
#include "tests/support/PowerLossVfs.h"
#include "tests/support/TestLog.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

/// The five saved values: gold, the three upgrade levels, the level index.
using SavedState = std::array<int, 5>;
constexpr const char* kKeys[] = {GOLD_COUNT_PREFS_KEY, FORCE_MULTIPLIER_PREFS_KEY, ACCURACY_MULTIPLIER_PREFS_KEY,
                                 PARTNER_COUNT_PREFS_KEY, CURRENT_LEVEL_INDEX_PREFS_KEY};

std::string Text(const SavedState& state) {
  std::string text;
  for (int value : state) text += (text.empty() ? "" : " ") + std::to_string(value);
  return text;
}

SavedState Read(PreferenceStore& store) {
  SavedState state{};
  for (size_t i = 0; i < state.size(); ++i) state[i] = store.GetInt(kKeys[i], 0);
  return state;
}

/// The game's two savers over one template with four-step tables, on the store at `file`, as a
/// start of the program makes them.
class GameOnFile {
 public:
  explicit GameOnFile(const fs::path& file) : store(PreferenceStore::Open(file)) {
    PreferenceStore::SetActive(store.get());
    templates.push_back(engine::SceneObject::CreateDetached("Template 0"));
    templates.back()->AddComponent<Level>().scoreRequirement = 1;
    engine::SceneObject& levelsObject = engine.CreateObject("LevelController");
    levelsObject.SetActive(false);
    levels = &levelsObject.AddComponent<LevelController>();
    levels->levelPrefabs.push_back(templates.back()->GetHandle());
    levelsObject.SetActive(true);
    engine::SceneObject& statsObject = engine.CreateObject("GameStatsController");
    statsObject.SetActive(false);
    stats = &statsObject.AddComponent<GameStatsController>();
    stats->forceUpgradeValueStorages = {stats_test::MakeTable("Force", {{1, 10}, {2, 20}, {3, 30}, {4, -1}})};
    stats->accuracyUpgradeValueStorages = {stats_test::MakeTable("Accuracy", {{1, 10}, {2, 20}, {3, 30}, {4, -1}})};
    stats->partnerUpgradeValueStorages = {stats_test::MakeTable("Partner", {{2, 10}, {3, 20}, {4, 30}, {5, -1}})};
    statsObject.SetActive(true);
  }
  ~GameOnFile() { PreferenceStore::SetActive(nullptr); }

  std::unique_ptr<PreferenceStore> store;  // outlives the engine
  std::vector<std::unique_ptr<engine::SceneObject>> templates;
  engine::Engine engine;
  LevelController* levels = nullptr;
  GameStatsController* stats = nullptr;
};

struct Scenario {
  const char* name;
  SavedState before;
  std::function<void(GameOnFile&)> save;
  SavedState after;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class SaveCrashPointTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("kc-crash-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(dir_);
    pristine_ = dir_ / "pristine.sqlite";
    file_ = dir_ / "prefs.sqlite";
    auto store = PreferenceStore::Open(pristine_);
    for (size_t i = 0; i < std::size(kKeys); ++i) store->SetInt(kKeys[i], GetParam().before[i]);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// A fresh copy of the file as it was before the save; companions of an earlier attempt go.
  void Restore() {
    for (const char* companion : {"", "-wal", "-shm"}) fs::remove(fs::path(file_) += companion);
    fs::copy_file(pristine_, file_);
  }

  /// Opens the game on the file, runs the save and quits, with the power cut at sync `k` (0:
  /// never). Returns the syncs made from the save's start to the end of the quit; `inSave` gets
  /// those of the save itself.
  int SaveWithPowerLossAt(int k, bool* lost, int* inSave = nullptr) {
    testing_support::PowerLossVfs vfs;
    {
      GameOnFile game(file_);
      EXPECT_EQ(Read(*game.store), GetParam().before) << "the game loads the state before";
      vfs.Reset();
      vfs.LosePowerAtSync(k);
      GetParam().save(game);
      if (inSave) *inSave = vfs.Syncs();
    }
    *lost = vfs.PowerLost();
    return vfs.Syncs();
  }

  fs::path dir_, pristine_, file_;
  testing_support::QuietCapture log;
};

TEST_P(SaveCrashPointTest, APowerLossAtAnySyncLeavesASoundFileWithTheStateBeforeOrAfter) {
  const Scenario& scenario = GetParam();
  Restore();
  bool lost = false;
  int inSave = 0;
  const int syncs = SaveWithPowerLossAt(0, &lost, &inSave);
  ASSERT_FALSE(lost);
  ASSERT_GE(inSave, 1) << "the save reaches the disk before it returns";
  EXPECT_EQ(Read(*PreferenceStore::Open(file_)), scenario.after) << "without a power loss";

  int before = 0, after = 0;
  for (int k = 1; k <= syncs; ++k) {
    SCOPED_TRACE("power lost at sync " + std::to_string(k) + " of " + std::to_string(syncs));
    Restore();
    SaveWithPowerLossAt(k, &lost);
    ASSERT_TRUE(lost);
    EXPECT_EQ(testing_support::IntegrityCheck(file_), "ok");
    log.Clear();
    auto store = PreferenceStore::Open(file_);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(log.Lines().empty()) << "opened without complaint: " << log.Lines().front().text;
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".corrupt-1")) << "nothing moved aside";
    const SavedState found = Read(*store);
    if (found == scenario.before) ++before;
    if (found == scenario.after) ++after;
    EXPECT_TRUE(found == scenario.before || found == scenario.after)
        << "found " << Text(found) << ", before " << Text(scenario.before) << ", after " << Text(scenario.after);
  }
  EXPECT_EQ(before + after, syncs);
  EXPECT_GE(before, 1) << "a loss at the commit's own sync keeps the state before";
  EXPECT_GE(after, syncs - inSave) << "once the save returned, the quit cannot lose it";
  std::printf("[ crash points ] %s: %d syncs (%d in the save, %d in the quit): %d before, %d after\n", scenario.name,
              syncs, inSave, syncs - inSave, before, after);
}

const Scenario kScenarios[] = {
    {"purchase",
     {25, 0, 1, 0, 3},
     [](GameOnFile& g) { ASSERT_TRUE(g.stats->TryBuyStatUpgrade(GameStatType::Force, 10)); },
     {15, 1, 1, 0, 3}},
    {"won level",
     {40, 2, 1, 3, 3},
     [](GameOnFile& g) {
       g.levels->CreateLevel();
       ASSERT_TRUE(g.levels->CurrentLevel()->TryWin());
     },
     {0, 0, 0, 0, 4}},
    // An advance that writes: the designer's ResetLevelState stored 0 after the win.
    {"level advance",
     {0, 0, 0, 0, 0},
     [](GameOnFile& g) {
       g.levels->CreateLevel();
       g.levels->DestroyCurrentLevel();
       g.levels->IncreaseCurrentLevelIndex();
       g.levels->CreateLevel();
     },
     {0, 0, 0, 0, 1}},
    // The common way: the win saves the next index, so the advance after it writes nothing more.
    {"won level and advance",
     {40, 2, 1, 3, 3},
     [](GameOnFile& g) {
       g.levels->CreateLevel();
       ASSERT_TRUE(g.levels->CurrentLevel()->TryWin());
       g.levels->DestroyCurrentLevel();
       g.levels->IncreaseCurrentLevelIndex();
       g.levels->CreateLevel();
     },
     {0, 0, 0, 0, 4}},
};

INSTANTIATE_TEST_SUITE_P(Saves, SaveCrashPointTest, ::testing::ValuesIn(kScenarios), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) c = (c == ' ') ? '_' : c;
  return name;
});

}  // namespace
