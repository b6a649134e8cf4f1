#pragma once
// The player's economy: gold and the levels of the three upgrades. Every upgrade level is an
// index into the value table of the current level template; the economy lasts one level, so a
// won level sets everything back to 0. Other components learn the stats from the four events.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/Singleton.h"
#include "game/progress/GameStatType.h"
#include "game/progress/ISaving.h"
#include "game/progress/SavedKeys.h"
#include "game/progress/StatEvent.h"
#include "game/progress/UpgradeValueStorage.h"

namespace engine {
class TypeRegistry;
}

/// The scene singleton that holds, buys, announces, saves and resets gold and upgrade levels.
///
/// The tables are chosen by LevelController's template index, looked up afresh on every use. The
/// creation step checks the saved levels against them, so a scene places LevelController before
/// GameStatsController (a lookup made earlier would create a LevelController without templates).
class GameStatsController : public D_Framework::Singleton<GameStatsController>, public ISaving {
  ENGINE_COMPONENT(GameStatsController)

  /// Saved key of the gold count.
  static constexpr const char* GOLD_COUNT_PREFS_KEY = ::GOLD_COUNT_PREFS_KEY;
  /// Saved key of the force upgrade level.
  static constexpr const char* FORCE_MULTIPLIER_PREFS_KEY = ::FORCE_MULTIPLIER_PREFS_KEY;
  /// Saved key of the accuracy upgrade level.
  static constexpr const char* ACCURACY_MULTIPLIER_PREFS_KEY = ::ACCURACY_MULTIPLIER_PREFS_KEY;
  /// Saved key of the partner upgrade level.
  static constexpr const char* PARTNER_COUNT_PREFS_KEY = ::PARTNER_COUNT_PREFS_KEY;

  /// The current stats: gold held (never negative) and the three upgrade levels.
  struct StatsState {
    StatsState() = default;
    StatsState(int32_t _goldCount, int32_t _forceMultiplierLevel, int32_t _accuracyMultiplierLevel,
               int32_t _partnerCountLevel)
        : goldCount(_goldCount),
          forceMultiplierLevel(_forceMultiplierLevel),
          accuracyMultiplierLevel(_accuracyMultiplierLevel),
          partnerCountLevel(_partnerCountLevel) {}
    int32_t goldCount = 0;
    int32_t forceMultiplierLevel = 0;
    int32_t accuracyMultiplierLevel = 0;
    int32_t partnerCountLevel = 0;
  };

  /// A subscriber of a stat event: gets the upgrade level and that level's table entry.
  using OnStatChangedEventHandler = StatCallback<int32_t, const UpgradeData&>;
  /// A subscriber of the gold event: gets the gold count.
  using OnGoldCountChangedEventHandler = StatCallback<int32_t>;

  GameStatsController() = default;
  /// Copies the authored tables only.
  GameStatsController(const GameStatsController& other);

  /// Authored: the force table of each level template, by template index.
  std::vector<std::shared_ptr<UpgradeValueStorage>> forceUpgradeValueStorages;
  /// Authored: the accuracy table of each level template, by template index.
  std::vector<std::shared_ptr<UpgradeValueStorage>> accuracyUpgradeValueStorages;
  /// Authored: the partner table of each level template, by template index.
  std::vector<std::shared_ptr<UpgradeValueStorage>> partnerUpgradeValueStorages;

  /// Raised with the gold count after every gold change and by ForceReloadStatState.
  StatEvent<int32_t> OnGoldCountChanged;
  /// Raised by ForceReloadStatState with the force level and its entry.
  StatEvent<int32_t, const UpgradeData&> OnForceValueChanged;
  /// Raised by ForceReloadStatState with the accuracy level and its entry.
  StatEvent<int32_t, const UpgradeData&> OnAccuracyValueChanged;
  /// Raised by ForceReloadStatState with the partner level and its entry.
  StatEvent<int32_t, const UpgradeData&> OnPartnerValueChanged;

  /// Adds `delta` gold (negative to spend); refused when the count would leave 0..INT32_MAX.
  /// On success raises OnGoldCountChanged and saves.
  bool TryChangeGoldCount(int32_t delta);
  /// Whether at least `value` gold is held.
  bool HasEnoughGold(int32_t value) const;
  /// Buys the next level of `statType` for `price` gold (the caller's price, not looked up);
  /// refused at the maximum level, without enough gold, or for a price below 0 (with an error
  /// line), taking nothing then. Gold and level are saved together, in one save.
  bool TryBuyStatUpgrade(GameStatType statType, int32_t price);
  /// Raises the three stat events and then the gold event with the current state (each only
  /// when it has subscribers).
  void ForceReloadStatState();

  /// Writes gold and the three levels under their keys, in that order, as one save.
  void SaveData() override;
  /// Reads gold and the three levels (0 when absent); values out of range are brought into
  /// range with one error line each. Raises nothing.
  void LoadData() override;

  /// The current stats (for the runner's summary and the inspector).
  const StatsState& State() const { return statsState; }
  /// The level of `statType`; -1 for a value outside GameStatType.
  int32_t GetStatLevel(GameStatType statType) const;

 protected:
  void OnCreate() override;

 private:
  friend void RegisterProgressTypes(engine::TypeRegistry& types);

  void ChangeStatValue(GameStatType statType);
  bool TryIncreaseStatLevel(GameStatType statType);
  bool CheckIsStatMaxed(GameStatType statType) const;
  int32_t GetStatMaxLevel(GameStatType statType) const;
  /// The LevelWon handler: everything back to 0, saved, nothing raised.
  void ResetUpgradesLevel();
  /// Designer button: 100 gold.
  void AddGoldTest();

  bool TryChangeGold(int64_t delta);
  int32_t* StatLevelField(GameStatType statType);
  /// The table of `statType` for `templateIndex`, or nullptr when there is none with entries.
  const UpgradeValueStorage* FindStorage(GameStatType statType, int32_t templateIndex) const;
  /// The current template's table of `statType`, or nullptr (with an error line) when the
  /// content has none with entries for it.
  const UpgradeValueStorage* CurrentStorage(GameStatType statType) const;
  /// Raises `event` with the level of `statType` and its entry, when it has subscribers.
  void AnnounceStat(GameStatType statType, StatEvent<int32_t, const UpgradeData&>& event);
  /// Brings a loaded value into range, with an error line naming the key and the value read.
  void ClampLoadedValues();

  StatsState statsState;
};
