// Crash points of the game's saves, one by one: for a purchase, a won level and a level advance,
// the power is cut at every sync the save makes and right after it returns, what was not synced is
// dropped, and the file is then opened again as the next start would open it. It must pass
// SQLite's integrity check and hold the state from before the save or the state after it, never a
// mix; a won level (a power-safe save) is on the disk once it returns. Then a stretch of play, cut
// at every moment: a power cut takes back at most what happened on the pitch since the last win.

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
  /// Whether the save waits for the disk (a power cut right after it keeps it).
  bool powerSafe;
};

/// Opens the store at `file` again as the next start would and reads the state, checking that
/// the file is sound and opens without complaint.
SavedState ReopenAfterPowerLoss(const fs::path& file, testing_support::QuietCapture& log) {
  EXPECT_EQ(testing_support::IntegrityCheck(file), "ok");
  log.Clear();
  auto store = PreferenceStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(log.Lines().empty()) << "opened without complaint: " << log.Lines().front().text;
  EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1")) << "nothing moved aside";
  return Read(*store);
}

/// Writes `state` to a new file at `path`, closed cleanly.
void MakeFile(const fs::path& path, const SavedState& state) {
  auto store = PreferenceStore::Open(path);
  for (size_t i = 0; i < std::size(kKeys); ++i) store->SetInt(kKeys[i], state[i]);
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class SaveCrashPointTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("kc-crash-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(dir_);
    pristine_ = dir_ / "pristine.sqlite";
    file_ = dir_ / "prefs.sqlite";
    MakeFile(pristine_, GetParam().before);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// A fresh copy of the file as it was before the save; companions of an earlier attempt go.
  void Restore() {
    for (const char* companion : {"", "-wal", "-shm"}) fs::remove(fs::path(file_) += companion);
    fs::copy_file(pristine_, file_);
  }

  /// Opens the game on the file, runs the save and quits, with the power cut at sync `k` (0:
  /// never), or right after the save returns (`afterSave`). Returns the syncs made from the save's
  /// start to the end of the quit; `inSave` gets those of the save itself.
  int SaveWithPowerLossAt(int k, bool* lost, int* inSave = nullptr, bool afterSave = false) {
    testing_support::PowerLossVfs vfs;
    {
      GameOnFile game(file_);
      EXPECT_EQ(Read(*game.store), GetParam().before) << "the game loads the state before";
      vfs.Reset();
      vfs.LosePowerAtSync(k);
      GetParam().save(game);
      if (inSave) *inSave = vfs.Syncs();
      if (afterSave) vfs.LosePowerNow();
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
  if (scenario.powerSafe) {
    ASSERT_GE(inSave, 1) << "the save reaches the disk before it returns";
  } else {
    // Its one sync, if any, is of the header of the write-ahead log that the first commit makes.
    ASSERT_LE(inSave, 1) << "the save does not wait for the disk";
  }
  EXPECT_EQ(Read(*PreferenceStore::Open(file_)), scenario.after) << "without a power loss";

  int before = 0, after = 0;
  for (int k = 1; k <= syncs; ++k) {
    SCOPED_TRACE("power lost at sync " + std::to_string(k) + " of " + std::to_string(syncs));
    Restore();
    SaveWithPowerLossAt(k, &lost);
    ASSERT_TRUE(lost);
    const SavedState found = ReopenAfterPowerLoss(file_, log);
    if (found == scenario.before) ++before;
    if (found == scenario.after) ++after;
    EXPECT_TRUE(found == scenario.before || found == scenario.after)
        << "found " << Text(found) << ", before " << Text(scenario.before) << ", after " << Text(scenario.after);
  }
  EXPECT_EQ(before + after, syncs);
  EXPECT_GE(before, 1) << "a loss at the first sync that holds the commit keeps the state before";
  // A power-safe save is on the disk once it returns; a crash-safe one once the quit's first sync is.
  EXPECT_GE(after, syncs - inSave - (scenario.powerSafe ? 0 : 1)) << "once on the disk, nothing later loses it";

  // The power cut right after the save returned, before the quit.
  Restore();
  SaveWithPowerLossAt(0, &lost, nullptr, true);
  ASSERT_TRUE(lost);
  const SavedState rightAfter = ReopenAfterPowerLoss(file_, log);
  EXPECT_EQ(rightAfter, scenario.powerSafe ? scenario.after : scenario.before)
      << "found " << Text(rightAfter) << " after a power cut right after the save";
  std::printf(
      "[ crash points ] %s: %d syncs (%d in the save, %d in the quit): %d before, %d after; cut right "
      "after it: %s\n",
      scenario.name, syncs, inSave, syncs - inSave, before, after, rightAfter == scenario.after ? "after" : "before");
}

const Scenario kScenarios[] = {
    {"purchase",
     {25, 0, 1, 0, 3},
     [](GameOnFile& g) { ASSERT_TRUE(g.stats->TryBuyStatUpgrade(GameStatType::Force, 10)); },
     {15, 1, 1, 0, 3},
     false},
    {"won level",
     {40, 2, 1, 3, 3},
     [](GameOnFile& g) {
       g.levels->CreateLevel();
       ASSERT_TRUE(g.levels->CurrentLevel()->TryWin());
     },
     {0, 0, 0, 0, 4},
     true},
    // An advance that writes: the designer's ResetLevelState stored 0 after the win.
    {"level advance",
     {0, 0, 0, 0, 0},
     [](GameOnFile& g) {
       g.levels->CreateLevel();
       g.levels->DestroyCurrentLevel();
       g.levels->IncreaseCurrentLevelIndex();
       g.levels->CreateLevel();
     },
     {0, 0, 0, 0, 1},
     true},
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
     {0, 0, 0, 0, 4},
     true},
};

INSTANTIATE_TEST_SUITE_P(Saves, SaveCrashPointTest, ::testing::ValuesIn(kScenarios), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) c = (c == ' ') ? '_' : c;
  return name;
});

/// One step of a stretch of play and the state it leaves.
struct PlayStep {
  const char* name;
  std::function<void(GameOnFile&)> play;
  SavedState after;
  bool powerSafe;
};

void Goal(GameOnFile& g, int gold) { ASSERT_TRUE(g.stats->TryChangeGoldCount(gold)); }

const SavedState kPlayStart = {25, 0, 1, 0, 3};
const PlayStep kPlay[] = {
    {"goal", [](GameOnFile& g) { Goal(g, 5); }, {30, 0, 1, 0, 3}, false},
    {"purchase",
     [](GameOnFile& g) { ASSERT_TRUE(g.stats->TryBuyStatUpgrade(GameStatType::Force, 10)); },
     {20, 1, 1, 0, 3},
     false},
    {"won level",
     [](GameOnFile& g) {
       g.levels->CreateLevel();
       ASSERT_TRUE(g.levels->CurrentLevel()->TryWin());
     },
     {0, 0, 0, 0, 4},
     true},
    {"next level",
     [](GameOnFile& g) {
       g.levels->DestroyCurrentLevel();
       g.levels->IncreaseCurrentLevelIndex();
       g.levels->CreateLevel();
     },
     {0, 0, 0, 0, 4},
     true},
    {"goal", [](GameOnFile& g) { Goal(g, 7); }, {7, 0, 0, 0, 4}, false},
    {"purchase",
     [](GameOnFile& g) { ASSERT_TRUE(g.stats->TryBuyStatUpgrade(GameStatType::Accuracy, 5)); },
     {2, 0, 1, 0, 4},
     false},
    {"goal", [](GameOnFile& g) { Goal(g, 3); }, {5, 0, 1, 0, 4}, false},
};
constexpr int kSteps = static_cast<int>(std::size(kPlay));

/// The state after `steps` steps of the play (0: its start).
const SavedState& StateAfter(int steps) { return steps == 0 ? kPlayStart : kPlay[steps - 1].after; }

/// The steps after which the last power-safe one had returned, once `done` steps have.
int LastPowerSafe(int done) {
  int last = 0;
  for (int i = 1; i <= done; ++i)
    if (kPlay[i - 1].powerSafe) last = i;
  return last;
}

class PlayCrashPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("kc-play-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(dir_);
    pristine_ = dir_ / "pristine.sqlite";
    file_ = dir_ / "prefs.sqlite";
    MakeFile(pristine_, kPlayStart);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Plays the steps on a fresh copy of the start and quits, the power cut at sync `k` (0:
  /// never) or right after step `cutAfter` (0: never). `syncsAfter` gets the syncs counted once
  /// each step returned; returns the syncs to the end of the quit.
  int Play(int k, int cutAfter, std::vector<int>* syncsAfter = nullptr) {
    for (const char* companion : {"", "-wal", "-shm"}) fs::remove(fs::path(file_) += companion);
    fs::copy_file(pristine_, file_);
    testing_support::PowerLossVfs vfs;
    {
      GameOnFile game(file_);
      EXPECT_EQ(Read(*game.store), kPlayStart);
      vfs.Reset();
      vfs.LosePowerAtSync(k);
      for (int i = 1; i <= kSteps; ++i) {
        kPlay[i - 1].play(game);
        if (syncsAfter) syncsAfter->push_back(vfs.Syncs());
        if (i == cutAfter) vfs.LosePowerNow();
      }
    }
    EXPECT_EQ(vfs.PowerLost(), k > 0 || cutAfter > 0);
    return vfs.Syncs();
  }

  /// Checks the state found after a power cut once `done` steps had returned, with the cut inside
  /// step `done` + 1 (`inStep`) or between steps.
  void ExpectNoLossBeforeTheLastWin(const SavedState& found, int done, bool inStep) {
    const int floor = LastPowerSafe(done);
    const int newest = inStep ? done + 1 : done;
    bool known = false;
    for (int j = floor; j <= newest; ++j) known = known || found == StateAfter(j);
    EXPECT_TRUE(known) << "found " << Text(found) << " after " << done << " steps; the last power-safe one was step "
                       << floor << " (" << Text(StateAfter(floor)) << ")";
  }

  fs::path dir_, pristine_, file_;
  testing_support::QuietCapture log;
};

TEST_F(PlayCrashPointTest, APowerCutTakesBackAtMostThePitchSinceTheLastWinAndNeverTearsASave) {
  std::vector<int> syncsAfter;
  const int syncs = Play(0, 0, &syncsAfter);
  EXPECT_EQ(ReopenAfterPowerLoss(file_, log), StateAfter(kSteps));
  // Only a won level waits for the disk; the first step's commit also syncs the header of the
  // write-ahead log it starts.
  for (int i = 1; i <= kSteps; ++i) {
    const int made = syncsAfter[i - 1] - (i > 1 ? syncsAfter[i - 2] : 0);
    SCOPED_TRACE("step " + std::to_string(i) + " (" + kPlay[i - 1].name + ") made " + std::to_string(made) + " syncs");
    if (kPlay[i - 1].powerSafe && StateAfter(i) != StateAfter(i - 1)) {
      EXPECT_GE(made, 1);
    } else {
      EXPECT_LE(made, i == 1 ? 1 : 0);
    }
  }

  // The power cut at every sync of the play and its quit.
  for (int k = 1; k <= syncs; ++k) {
    SCOPED_TRACE("power lost at sync " + std::to_string(k) + " of " + std::to_string(syncs));
    Play(k, 0);
    int done = 0;
    while (done < kSteps && syncsAfter[done] < k) ++done;
    ExpectNoLossBeforeTheLastWin(ReopenAfterPowerLoss(file_, log), done, done < kSteps);
  }
  // The power cut between two steps: what the last win left, or a later crash-safe save.
  int keptTheWin = 0;
  for (int cut = 1; cut <= kSteps; ++cut) {
    SCOPED_TRACE("power lost after step " + std::to_string(cut) + " (" + kPlay[cut - 1].name + ")");
    Play(0, cut);
    const SavedState found = ReopenAfterPowerLoss(file_, log);
    ExpectNoLossBeforeTheLastWin(found, cut, false);
    if (kPlay[cut - 1].powerSafe) {
      EXPECT_EQ(found, StateAfter(cut)) << "a power-safe save is on the disk";
    }
    if (found == StateAfter(LastPowerSafe(cut))) ++keptTheWin;
  }
  EXPECT_GT(keptTheWin, 0);
  std::printf(
      "[ crash points ] %d steps of play, %d syncs to the end of the quit; %d of %d cuts between steps "
      "went back to the last win\n",
      kSteps, syncs, keptTheWin, kSteps);
}

}  // namespace
