/*
 * Holds gold and three upgrade levels in statsState and keeps the saved values and the listeners
 * in step with it. Creation loads the saved numbers and brings them into range before play uses
 * them. A purchase checks for room in the table, takes the gold, raises the level and announces
 * every stat, all inside one save scope. Levels are indexes into tables picked by the current
 * template index, so code that reads an entry has to check the level against the table first.
 */
#include "game/progress/GameStatsController.h"

#include <limits>

#include "framework/core/events/EventController.h"
#include "game/level/LevelController.h"
#include "game/progress/PrefsWrapper.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {

// Drives the clamping of loaded levels; an enumerator missing here would keep whatever value the
// store held.
constexpr GameStatType kAllStats[] = {GameStatType::Force, GameStatType::Accuracy, GameStatType::Partner};

// An enum class can hold any int32_t after a cast, so values outside the three enumerators are
// possible and are filtered here.
bool IsStat(GameStatType statType) {
  return statType == GameStatType::Force || statType == GameStatType::Accuracy || statType == GameStatType::Partner;
}

const char* StatName(GameStatType statType) {
  switch (statType) {
    case GameStatType::Force:
      return "force";
    case GameStatType::Accuracy:
      return "accuracy";
    case GameStatType::Partner:
      return "partner";
  }
  return "unknown";
}

const char* StatKey(GameStatType statType) {
  switch (statType) {
    case GameStatType::Force:
      return GameStatsController::FORCE_MULTIPLIER_PREFS_KEY;
    case GameStatType::Accuracy:
      return GameStatsController::ACCURACY_MULTIPLIER_PREFS_KEY;
    case GameStatType::Partner:
      return GameStatsController::PARTNER_COUNT_PREFS_KEY;
  }
  return "";
}

// Without a LevelController the index is -1, which FindStorage rejects, so the case ends as a
// missing table.
int32_t CurrentTemplateIndex() {
  LevelController* levels = LevelController::Instance();
  return levels ? levels->CurrentLevelIndex() : -1;
}

}  // namespace

GameStatsController::GameStatsController(const GameStatsController& other)
    : Singleton(other),
      ISaving(),
      forceUpgradeValueStorages(other.forceUpgradeValueStorages),
      accuracyUpgradeValueStorages(other.accuracyUpgradeValueStorages),
      partnerUpgradeValueStorages(other.partnerUpgradeValueStorages) {}

void GameStatsController::OnCreate() {
  Singleton::OnCreate();
  // A rejected instance stops here, before it loads anything or listens to LevelWon.
  if (WasRejected()) return;
  LoadData();
  EventController::AddListener(ObservedEventType::LevelWon,
                               D_EventHandler::Bind<&GameStatsController::ResetUpgradesLevel>(*this));
}

bool GameStatsController::TryChangeGoldCount(int32_t delta) { return TryChangeGold(delta); }

bool GameStatsController::TryChangeGold(int64_t delta) {
  // The sum is made in 64 bits so that it cannot overflow before the range check: 2147483600 gold
  // plus 100 gives 2147483700, above the int32_t maximum, and is refused with the count unchanged.
  const int64_t result = static_cast<int64_t>(statsState.goldCount) + delta;
  if (result < 0 || result > std::numeric_limits<int32_t>::max()) return false;
  statsState.goldCount = static_cast<int32_t>(result);
  // Listeners hear the new count before it is saved.
  if (OnGoldCountChanged.HasSubscribers()) OnGoldCountChanged.Invoke(statsState.goldCount);
  SaveData();
  return true;
}

bool GameStatsController::HasEnoughGold(int32_t value) const { return statsState.goldCount >= value; }

bool GameStatsController::TryBuyStatUpgrade(GameStatType statType, int32_t price) {
  // Comes before the payment, so a stat at its last level, or one without a table, costs no gold.
  // It also ensures that the level increase below has an entry to move to.
  if (CheckIsStatMaxed(statType)) return false;
  if (price < 0) {
    engine::Log::Error(engine::Format(
        "GameStatsController: refused to sell the next {0} level for {1} gold: a price below 0 would pay the buyer",
        StatName(statType), price));
    return false;
  }
  // The gold spent and the level bought commit together, or not at all.
  PrefsWrapper::Save save;
  // With 50 gold, a price of 30 leaves 20, while a price of 60 would give -10 and ends the
  // purchase. A price of 0 passes and still buys the level.
  if (!TryChangeGold(-static_cast<int64_t>(price))) return false;
  // The payment has already raised the gold event while the level was still the old one; this step
  // announces all stats again with the new level.
  ChangeStatValue(statType);
  return true;
}

void GameStatsController::ChangeStatValue(GameStatType statType) {
  if (!TryIncreaseStatLevel(statType)) return;
  ForceReloadStatState();
  SaveData();
}

bool GameStatsController::TryIncreaseStatLevel(GameStatType statType) {
  int32_t* level = StatLevelField(statType);
  if (!level) return false;
  const UpgradeValueStorage* storage = CurrentStorage(statType);
  // With 5 entries, level 3 becomes 4, but level 4 stays because 5 is not below 5. The method
  // still returns true then, so its result tells whether the stat exists, not whether the level
  // rose.
  if (storage && static_cast<int64_t>(*level) + 1 < storage->ElementCount()) ++*level;
  return true;
}

bool GameStatsController::CheckIsStatMaxed(GameStatType statType) const {
  // At or past the last entry: a level beyond its table (the template changed under it) has
  // nothing left to buy either, and a missing table sells nothing.
  return GetStatLevel(statType) >= GetStatMaxLevel(statType);
}

int32_t GameStatsController::GetStatLevel(GameStatType statType) const {
  switch (statType) {
    case GameStatType::Force:
      return statsState.forceMultiplierLevel;
    case GameStatType::Accuracy:
      return statsState.accuracyMultiplierLevel;
    case GameStatType::Partner:
      return statsState.partnerCountLevel;
  }
  return -1;
}

int32_t GameStatsController::GetStatMaxLevel(GameStatType statType) const {
  // Returning early keeps CurrentStorage from logging a missing table for a value that is no stat.
  // Its level is -1 as well, so CheckIsStatMaxed treats it as maxed.
  if (!IsStat(statType)) return -1;
  const UpgradeValueStorage* storage = CurrentStorage(statType);
  // A table of 5 entries gives 4. Without a table the result is -1, which any level from 0 up
  // reaches, so nothing can be bought.
  return storage ? storage->ElementCount() - 1 : -1;
}

// The pointer leads into statsState itself, so writing through it changes the live level without
// saving or announcing it.
int32_t* GameStatsController::StatLevelField(GameStatType statType) {
  switch (statType) {
    case GameStatType::Force:
      return &statsState.forceMultiplierLevel;
    case GameStatType::Accuracy:
      return &statsState.accuracyMultiplierLevel;
    case GameStatType::Partner:
      return &statsState.partnerCountLevel;
  }
  return nullptr;
}

const UpgradeValueStorage* GameStatsController::FindStorage(GameStatType statType, int32_t templateIndex) const {
  const std::vector<std::shared_ptr<UpgradeValueStorage>>* list = nullptr;
  switch (statType) {
    case GameStatType::Force:
      list = &forceUpgradeValueStorages;
      break;
    case GameStatType::Accuracy:
      list = &accuracyUpgradeValueStorages;
      break;
    case GameStatType::Partner:
      list = &partnerUpgradeValueStorages;
      break;
  }
  if (!list || templateIndex < 0 || static_cast<size_t>(templateIndex) >= list->size()) return nullptr;
  const UpgradeValueStorage* storage = (*list)[static_cast<size_t>(templateIndex)].get();
  // An empty table counts as missing, so callers given a table can rely on ElementCount() - 1
  // being a valid index.
  return storage && storage->ElementCount() > 0 ? storage : nullptr;
}

const UpgradeValueStorage* GameStatsController::CurrentStorage(GameStatType statType) const {
  // Looked up afresh on every use: the template index changes with the level.
  const int32_t templateIndex = CurrentTemplateIndex();
  const UpgradeValueStorage* storage = FindStorage(statType, templateIndex);
  if (!storage)
    engine::Log::Error(engine::Format("GameStatsController: no {0} table with entries for template index {1}",
                                      StatName(statType), templateIndex));
  return storage;
}

void GameStatsController::ForceReloadStatState() {
  AnnounceStat(GameStatType::Force, OnForceValueChanged);
  AnnounceStat(GameStatType::Accuracy, OnAccuracyValueChanged);
  AnnounceStat(GameStatType::Partner, OnPartnerValueChanged);
  if (OnGoldCountChanged.HasSubscribers()) OnGoldCountChanged.Invoke(statsState.goldCount);
}

void GameStatsController::AnnounceStat(GameStatType statType, StatEvent<int32_t, const UpgradeData&>& event) {
  // Checked before the lookup, so a stat nobody listens to logs no missing table.
  if (!event.HasSubscribers()) return;
  const UpgradeValueStorage* storage = CurrentStorage(statType);
  if (!storage) return;
  const int32_t level = GetStatLevel(statType);
  // The template index can change after the level was clamped at loading, so the level is checked
  // again before it indexes the table.
  if (level < 0 || level >= storage->ElementCount()) {
    engine::Log::Error(engine::Format("GameStatsController: {0} level {1} lies outside its table \"{2}\" ({3} entries)",
                                      StatName(statType), level, storage->Name(), storage->ElementCount()));
    return;
  }
  event.Invoke(level, storage->GetValue(level));
}

void GameStatsController::ResetUpgradesLevel() {
  // Since nothing is raised, listeners such as GoalkeeperMovementController keep their last
  // announced level until the next ForceReloadStatState.
  statsState = StatsState(0, 0, 0, 0);
  SaveData();
}

void GameStatsController::AddGoldTest() { TryChangeGoldCount(100); }

void GameStatsController::SaveData() {
  // Called alone, this scope groups the four writes. During a purchase SaveData runs twice, for
  // the gold and for the level, both times within the scope TryBuyStatUpgrade holds open.
  PrefsWrapper::Save save;
  PrefsWrapper::SetInt(GOLD_COUNT_PREFS_KEY, statsState.goldCount);
  PrefsWrapper::SetInt(FORCE_MULTIPLIER_PREFS_KEY, statsState.forceMultiplierLevel);
  PrefsWrapper::SetInt(ACCURACY_MULTIPLIER_PREFS_KEY, statsState.accuracyMultiplierLevel);
  PrefsWrapper::SetInt(PARTNER_COUNT_PREFS_KEY, statsState.partnerCountLevel);
}

void GameStatsController::LoadData() {
  const int32_t gold = PrefsWrapper::GetInt(GOLD_COUNT_PREFS_KEY);
  const int32_t force = PrefsWrapper::GetInt(FORCE_MULTIPLIER_PREFS_KEY);
  const int32_t accuracy = PrefsWrapper::GetInt(ACCURACY_MULTIPLIER_PREFS_KEY);
  const int32_t partner = PrefsWrapper::GetInt(PARTNER_COUNT_PREFS_KEY);
  statsState = StatsState(gold, force, accuracy, partner);
  // Corrections are made in memory only; the store keeps the old numbers until the next SaveData.
  ClampLoadedValues();
}

void GameStatsController::ClampLoadedValues() {
  // The store holds what any writer left there; the rest of the game counts on gold >= 0 and
  // every level inside its table.
  if (statsState.goldCount < 0) {
    engine::Log::Error(engine::Format("GameStatsController: saved {0} is {1}, below 0; using 0", GOLD_COUNT_PREFS_KEY,
                                      statsState.goldCount));
    statsState.goldCount = 0;
  }
  const int32_t templateIndex = CurrentTemplateIndex();
  for (GameStatType statType : kAllStats) {
    // Dereferenced without a check because kAllStats holds only values that StatLevelField knows.
    int32_t& level = *StatLevelField(statType);
    if (level < 0) {
      engine::Log::Error(
          engine::Format("GameStatsController: saved {0} is {1}, below 0; using 0", StatKey(statType), level));
      level = 0;
      // Level 0 fits every table that has entries, so the upper bound needs no check.
      continue;
    }
    // Without a table the bound is unknown; the lookups report the missing table when used.
    const UpgradeValueStorage* storage = FindStorage(statType, templateIndex);
    // With 5 entries, a saved level of 7 becomes 4, the last valid index. FindStorage is used
    // instead of CurrentStorage so that a missing table logs nothing here.
    if (storage && level >= storage->ElementCount()) {
      const int32_t last = storage->ElementCount() - 1;
      engine::Log::Error(engine::Format(
          "GameStatsController: saved {0} is {1}, beyond the {2} table \"{3}\" of template index {4} ({5} entries); "
          "using {6}",
          StatKey(statType), level, StatName(statType), storage->Name(), templateIndex, storage->ElementCount(), last));
      level = last;
    }
  }
}
