/*
 * Runs GameStatsController on a real scene and a preference store, and checks gold, upgrade
 * levels, saved values, raised events and log lines together. The store, tables, templates, event
 * recorder and log come from the StatsScene base. A test fills templates and tables first and then
 * calls Start(), because saved levels are loaded during creation and clamped to the table lengths.
 * Later writes to the store reach the controller only through LoadData(). Tests call Record()
 * after their set-up, so that the recorded events belong to the step under test.
 */
#include "game/progress/GameStatsController.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/core/events/EventController.h"
#include "game/progress/PrefsWrapper.h"
#include "tests/game/progress/StatsTestScene.h"

using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;
using stats_test::MakeTable;
using Strings = std::vector<std::string>;

namespace {

class GameStatsControllerTest : public stats_test::StatsScene {
 protected:
  /// One template whose three tables have four entries each.
  void StartWithFourStepTables() {
    MakeTemplates(1);
    // A level is an index into the table, so four entries give levels 0 to 3. The first number is
    // the stat's value at that level and the second is the one announced after the slash, -1 in
    // the last entry. Level 1 of this table is announced as "force 1 1.5/20".
    forceTables = {MakeTable("Force", {{1, 10}, {1.5f, 20}, {2, 30}, {3, -1}})};
    accuracyTables = {MakeTable("Accuracy", {{1, 15}, {1.2f, 25}, {1.4f, 35}, {1.6f, -1}})};
    partnerTables = {MakeTable("Partner", {{2, 50}, {3, 60}, {4, 70}, {5, -1}})};
    Start();
  }
  // Puts gold in place by way of the store, so no gold change is attempted. LoadData() reads the
  // three upgrade levels again as well, so they come back as last saved.
  void SetGold(int32_t gold) {
    store->SetInt(GameStatsController::GOLD_COUNT_PREFS_KEY, gold);
    stats->LoadData();
  }
};

}  // namespace

TEST_F(GameStatsControllerTest, AFreshStoreGivesNoGoldAndLevelZero) {
  StartWithFourStepTables();
  const auto& state = stats->State();
  EXPECT_EQ(state.goldCount, 0);
  EXPECT_EQ(state.forceMultiplierLevel, 0);
  EXPECT_EQ(state.accuracyMultiplierLevel, 0);
  EXPECT_EQ(state.partnerCountLevel, 0);
  // Missing keys count as a normal first start and must not be reported as bad values.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameStatsControllerTest, GoldChangesAreRefusedBelowZeroAndAboveTheLargestInt) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t start, delta;
    bool accepted;
    int32_t after;
  };
  // The edges sit on both sides of each limit: 40 - 40 lands on 0 and is accepted, 40 - 50 is
  // refused. The largest int less 5 can take 5 more but not 10, which would overflow int32_t if
  // added without a check first. The smallest int is the delta whose negation does not fit in
  // int32_t.
  const Case cases[] = {
      {40, -50, false, 40},      {40, -40, true, 0},
      {0, 100, true, 100},       {kMax - 5, 10, false, kMax - 5},
      {kMax - 5, 5, true, kMax}, {0, std::numeric_limits<int32_t>::min(), false, 0},
  };
  StartWithFourStepTables();
  Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
    store->SetInt(GameStatsController::GOLD_COUNT_PREFS_KEY, c.start);
    stats->LoadData();
    // The recorder is shared by the cases, so events of the previous one are dropped before the
    // change is tried.
    recorder.events.clear();
    EXPECT_EQ(stats->TryChangeGoldCount(c.delta), c.accepted);
    EXPECT_EQ(stats->State().goldCount, c.after);
    EXPECT_EQ(Saved(GameStatsController::GOLD_COUNT_PREFS_KEY), c.after) << "saved on success, untouched on refusal";
    // An accepted change raises one event that carries the new total, not the delta; a refused one
    // raises none.
    EXPECT_EQ(recorder.events, c.accepted ? Strings{"gold " + std::to_string(c.after)} : Strings{});
  }
}

TEST_F(GameStatsControllerTest, APurchaseRaisesGoldThenTheThreeStatsThenGoldAndSavesTwice) {
  StartWithFourStepTables();
  SetGold(25);
  Record();
  // With this switch on, PrefsWrapper logs each write, which lets the test count saves and see the
  // values in each. The switch is static and outlives the test, so it is turned off again below.
  PrefsWrapper::showPrefsChange = true;
  log.Clear();
  EXPECT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Force, 10));
  PrefsWrapper::showPrefsChange = false;

  // Paying takes 25 to 15 and raises the first gold event. After the level has risen, the whole
  // state is announced in a fixed order of force, accuracy, partner and gold, which is why "gold
  // 15" appears twice.
  EXPECT_EQ(recorder.events, (Strings{"gold 15", "force 1 1.5/20", "accuracy 0 1/15", "partner 0 2/50", "gold 15"}));
  // Each save writes the levels along with the gold. The payment's save therefore holds 15 gold
  // with force level 0, and the second save holds 15 gold with level 1.
  EXPECT_EQ(log.Count("PP.SetInt(GoldCount,15)"), 2);
  EXPECT_EQ(log.Count("PP.SetInt(ForceMultiplier,0)"), 1) << "the first save, before the level rose";
  EXPECT_EQ(log.Count("PP.SetInt(ForceMultiplier,1)"), 1);
  EXPECT_EQ(Saved(GameStatsController::FORCE_MULTIPLIER_PREFS_KEY), 1);
  EXPECT_EQ(Saved(GameStatsController::GOLD_COUNT_PREFS_KEY), 15);
}

TEST_F(GameStatsControllerTest, UpgradesStopAtTheLastEntryWithoutTakingGold) {
  StartWithFourStepTables();
  SetGold(1000);
  // Three purchases go from level 0 to 3 and cost 3 * 10, leaving 970 of 1000. The price paid is
  // the argument: the partner table says 50 for the first step, yet 10 is taken.
  for (int32_t level = 1; level <= 3; ++level) {
    ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Partner, 10));
    EXPECT_EQ(stats->GetStatLevel(GameStatType::Partner), level);
  }
  EXPECT_EQ(stats->State().goldCount, 970);
  Record();
  // Level 4 would need a fifth entry, so the purchase is refused although 970 gold would cover it.
  EXPECT_FALSE(stats->TryBuyStatUpgrade(GameStatType::Partner, 10));
  EXPECT_EQ(stats->State().goldCount, 970);
  EXPECT_EQ(stats->GetStatLevel(GameStatType::Partner), 3);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(GameStatsControllerTest, APurchaseWithoutEnoughGoldOrOfNoStatChangesNothing) {
  StartWithFourStepTables();
  // One short of the price of 10 used below, the closest case that must fail.
  SetGold(9);
  Record();
  PrefsWrapper::showPrefsChange = true;
  log.Clear();
  EXPECT_FALSE(stats->TryBuyStatUpgrade(GameStatType::Accuracy, 10));
  // A price of 1 is covered by 9 gold, so this refusal can only come from the stat type.
  // GetStatLevel answers -1 for the same value, which no real level can be.
  EXPECT_FALSE(stats->TryBuyStatUpgrade(static_cast<GameStatType>(7), 1));
  PrefsWrapper::showPrefsChange = false;
  EXPECT_EQ(stats->State().goldCount, 9);
  EXPECT_EQ(stats->GetStatLevel(GameStatType::Accuracy), 0);
  EXPECT_EQ(stats->GetStatLevel(static_cast<GameStatType>(7)), -1);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(log.CountPrefix("PP.SetInt"), 0) << "nothing saved";
}

TEST_F(GameStatsControllerTest, TablesFollowTheTemplateIndexOfTheCurrentLevel) {
  // Two templates with their own force tables; the level index wraps, alwaysCreatedIndex wins.
  struct Case {
    int32_t savedLevelIndex, alwaysCreated;
    std::string expected;
  };
  // With two templates, saved index 2 wraps to 0 and 3 wraps to 1. Entry 1 of the chosen force
  // table then shows which template was used: 1.5/20 is from the first, 5/200 from the second. An
  // alwaysCreated of -1 leaves the choice to the saved index, while 1 picks the second template
  // even for saved index 0.
  const Case cases[] = {
      {0, -1, "force 1 1.5/20"}, {1, -1, "force 1 5/200"}, {2, -1, "force 1 1.5/20"},
      {3, -1, "force 1 5/200"},  {0, 1, "force 1 5/200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.savedLevelIndex) + ", always " + std::to_string(c.alwaysCreated));
    engine::Engine run;  // a fresh run per case
    // Both values must be stored before Start(), as the creation step reads them.
    store->SetInt(LevelController::CURRENT_LEVEL_INDEX_PREFS_KEY, c.savedLevelIndex);
    store->SetInt(GameStatsController::FORCE_MULTIPLIER_PREFS_KEY, 1);
    templates.clear();
    MakeTemplates(2);
    // A table's place in the list matches its template's index, so each list holds two. Both force
    // tables have an entry for level 1, so the saved level is not clamped.
    forceTables = {MakeTable("Force A", {{1, 10}, {1.5f, 20}, {2, -1}}),
                   MakeTable("Force B", {{4, 100}, {5, 200}, {6, -1}})};
    accuracyTables = {MakeTable("Accuracy A", {{1, -1}}), MakeTable("Accuracy B", {{1, -1}})};
    partnerTables = {MakeTable("Partner A", {{2, -1}}), MakeTable("Partner B", {{2, -1}})};
    alwaysCreatedIndex = c.alwaysCreated;
    Start();
    recorder.events.clear();
    // Only the force event gets a subscriber, so the recorder holds a single line after the
    // announcement.
    stats->OnForceValueChanged.Subscribe(
        GameStatsController::OnStatChangedEventHandler::Bind<&stats_test::StatRecorder::Force>(recorder));
    stats->ForceReloadStatState();
    EXPECT_EQ(recorder.events, Strings{c.expected});
  }
}

TEST_F(GameStatsControllerTest, AnAnnouncementLooksUpOnlyTheTablesOfEventsWithSubscribers) {
  MakeTemplates(1);
  accuracyTables = {MakeTable("Accuracy", {{1, 15}, {1.2f, -1}})};
  // Starting without these tables logs nothing while no level is saved, as the empty log below
  // confirms.
  Start();  // no force and no partner table for template 0
  stats->OnAccuracyValueChanged.Subscribe(
      GameStatsController::OnStatChangedEventHandler::Bind<&stats_test::StatRecorder::Accuracy>(recorder));
  stats->ForceReloadStatState();
  EXPECT_EQ(recorder.events, Strings{"accuracy 0 1/15"});
  EXPECT_TRUE(log.Lines().empty()) << "the missing tables were never looked up";

  // Once the force event has a subscriber, its table is needed: the lookup fails with one error,
  // and the accuracy event still goes out.
  stats->OnForceValueChanged.Subscribe(
      GameStatsController::OnStatChangedEventHandler::Bind<&stats_test::StatRecorder::Force>(recorder));
  stats->ForceReloadStatState();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "GameStatsController: no force table with entries for template index 0"),
            1);
  // The recorder was not cleared, so the two lines are one from each announcement.
  EXPECT_EQ(recorder.events, (Strings{"accuracy 0 1/15", "accuracy 0 1/15"})) << "the force event is skipped";
}

TEST_F(GameStatsControllerTest, ANoTablePurchaseIsRefusedWithoutTakingGold) {
  MakeTemplates(1);
  Start();
  // Enough for the price of 10, so the refusal comes from the missing table and must happen before
  // any gold is taken.
  SetGold(50);
  EXPECT_FALSE(stats->TryBuyStatUpgrade(GameStatType::Force, 10));
  EXPECT_EQ(stats->State().goldCount, 50);
  EXPECT_EQ(log.CountPrefix("GameStatsController: no force table"), 1);
}

TEST_F(GameStatsControllerTest, APriceBelowZeroIsRefusedWithOneErrorLineAndPaysNothing) {
  StartWithFourStepTables();
  SetGold(5);
  Record();
  // Subtracting a negative price would add gold: 5 - (-12) gives 17. The smallest int is included
  // because it cannot be negated within int32_t.
  for (int32_t price : {-1, -12, std::numeric_limits<int32_t>::min()}) {
    log.Clear();
    EXPECT_FALSE(stats->TryBuyStatUpgrade(GameStatType::Force, price)) << price;
    // An assertion that ends the test, because the lines below index the first log entry.
    ASSERT_EQ(log.Lines().size(), 1u) << price;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("for " + std::to_string(price) + " gold"), std::string::npos)
        << log.Lines()[0].text;
  }
  EXPECT_EQ(stats->State().goldCount, 5);
  EXPECT_EQ(Saved(GameStatsController::GOLD_COUNT_PREFS_KEY), 5);
  EXPECT_EQ(stats->GetStatLevel(GameStatType::Force), 0);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(GameStatsControllerTest, LevelWonResetsEverythingAndSavesWithoutRaising) {
  StartWithFourStepTables();
  // Leaves 500 - 10 - 15 - 50 = 425 gold and each stat at level 1, so every value has something to
  // reset.
  SetGold(500);
  ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Force, 10));
  ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Accuracy, 15));
  ASSERT_TRUE(stats->TryBuyStatUpgrade(GameStatType::Partner, 50));
  Record();

  // The win arrives through the static event controller, not by a call on stats, so this also
  // covers the subscription.
  EventController::TriggerEvent(ObservedEventType::LevelWon);
  const char* keys[] = {GameStatsController::GOLD_COUNT_PREFS_KEY, GameStatsController::FORCE_MULTIPLIER_PREFS_KEY,
                        GameStatsController::ACCURACY_MULTIPLIER_PREFS_KEY,
                        GameStatsController::PARTNER_COUNT_PREFS_KEY};
  for (const char* key : keys) EXPECT_EQ(Saved(key), 0) << key;
  EXPECT_EQ(stats->State().goldCount, 0);
  EXPECT_EQ(stats->GetStatLevel(GameStatType::Force), 0);
  EXPECT_TRUE(recorder.events.empty()) << "subscribers learn of the reset from the next announcement";

  // A late goal's reward and a repeated win reset again.
  ASSERT_TRUE(stats->TryChangeGoldCount(30));
  // The reset must not depend on being the first win: the 30 gold just saved is cleared too.
  EventController::TriggerEvent(ObservedEventType::LevelWon);
  EXPECT_EQ(Saved(GameStatsController::GOLD_COUNT_PREFS_KEY), 0);
}

TEST_F(GameStatsControllerTest, SavedValuesAreLoadedInTheCreationStep) {
  // Four different values, so that two mixed-up keys would show. Force level 3 is the last index
  // of a four-entry table and loads without clamping.
  store->SetInt(GameStatsController::GOLD_COUNT_PREFS_KEY, 77);
  store->SetInt(GameStatsController::FORCE_MULTIPLIER_PREFS_KEY, 3);
  store->SetInt(GameStatsController::ACCURACY_MULTIPLIER_PREFS_KEY, 2);
  store->SetInt(GameStatsController::PARTNER_COUNT_PREFS_KEY, 1);
  StartWithFourStepTables();
  const auto& state = stats->State();
  EXPECT_EQ(state.goldCount, 77);
  EXPECT_EQ(state.forceMultiplierLevel, 3);
  EXPECT_EQ(state.accuracyMultiplierLevel, 2);
  EXPECT_EQ(state.partnerCountLevel, 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameStatsControllerTest, SavedValuesOutOfRangeAreClampedWithOneErrorLineEach) {
  struct Case {
    const char* key;
    int32_t saved, loaded;
    std::string error;  // "" when the value is in range
  };
  // Level 3 is the highest valid index with four entries, so 3 passes silently while 4 and 90 both
  // become 3. Negative values become 0.
  const Case cases[] = {
      {"GoldCount", -5, 0, "GameStatsController: saved GoldCount is -5, below 0; using 0"},
      {"GoldCount", 0, 0, ""},
      {"ForceMultiplier", -1, 0, "GameStatsController: saved ForceMultiplier is -1, below 0; using 0"},
      {"ForceMultiplier", 3, 3, ""},
      {"ForceMultiplier", 4, 3,
       "GameStatsController: saved ForceMultiplier is 4, beyond the force table \"Force\" of template index 0 "
       "(4 entries); using 3"},
      {"AccuracyMultiplier", 90, 3,
       "GameStatsController: saved AccuracyMultiplier is 90, beyond the accuracy table \"Accuracy\" of template "
       "index 0 (4 entries); using 3"},
      {"PartnerCount", std::numeric_limits<int32_t>::min(), 0,
       "GameStatsController: saved PartnerCount is -2147483648, below 0; using 0"},
  };
  StartWithFourStepTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
    store->SetInt(c.key, c.saved);
    log.Clear();
    stats->LoadData();
    const auto& s = stats->State();
    // Any key not named here falls through to the partner level, so a case with a new key needs
    // its own branch.
    const int32_t loaded = std::string(c.key) == "GoldCount"            ? s.goldCount
                           : std::string(c.key) == "ForceMultiplier"    ? s.forceMultiplierLevel
                           : std::string(c.key) == "AccuracyMultiplier" ? s.accuracyMultiplierLevel
                                                                        : s.partnerCountLevel;
    EXPECT_EQ(loaded, c.loaded);
    if (c.error.empty()) {
      EXPECT_TRUE(log.Lines().empty());
    } else {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
      EXPECT_EQ(log.Lines()[0].text, c.error);
    }
    // LoadData() reads all the values each time, so a bad one left behind would add a second error
    // line to the next case.
    store->DeleteKey(c.key);
  }
}

TEST_F(GameStatsControllerTest, AClampedLevelCanStillBeUsedAndSaved) {
  store->SetInt(GameStatsController::FORCE_MULTIPLIER_PREFS_KEY, 12);
  store->SetInt(GameStatsController::GOLD_COUNT_PREFS_KEY, 100);
  StartWithFourStepTables();
  Record();
  stats->ForceReloadStatState();
  // The saved 12 was clamped to 3, the last entry, announced as 3/-1. Force comes first in the
  // announcement, hence front().
  EXPECT_EQ(recorder.events.front(), "force 3 3/-1");
  EXPECT_FALSE(stats->TryBuyStatUpgrade(GameStatType::Force, 10)) << "the clamped level is the maximum";
  // A gold change saves the levels too, which is how the clamped 3 replaces the 12 in the store.
  ASSERT_TRUE(stats->TryChangeGoldCount(1));
  EXPECT_EQ(Saved(GameStatsController::FORCE_MULTIPLIER_PREFS_KEY), 3) << "the next save writes the clamped level";
}
