#pragma once
// Watches one headless game and writes down what a designer tunes by: each level's time to win,
// its balls and their outcomes by accuracy level, gold earned and spent, every purchase, and the
// gold held over time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/balance/BalanceRecords.h"
#include "framework/core/events/EventPayload.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/TargetController.h"
#include "game/progress/UpgradeValueStorage.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

class GameStatsController;
class TargetController;

namespace app::balance {

class BalanceRecorder {
 public:
  /// Records into `out`, as rows of `seed`, sampling the gold every `goldSampleInterval` seconds;
  /// `templateFiles` names the content file of each entry of the level list, in its order.
  /// Subscribes to the running engine's bus and stats events: construct it once the scene is alive.
  BalanceRecorder(engine::Engine& engine, uint32_t seed, double goldSampleInterval,
                  std::vector<std::string> templateFiles, SweepRecords& out);
  ~BalanceRecorder();
  BalanceRecorder(const BalanceRecorder&) = delete;
  BalanceRecorder& operator=(const BalanceRecorder&) = delete;

  /// Takes in what the frame just played changed: ball outcomes and the gold sample due.
  void AfterFrame();
  /// Closes the level being played (not won) and the run's own row.
  void Finish();

 private:
  struct OpenLevel {
    LevelRow row;
    double announcedAt = 0;
    std::map<int32_t, ShotRow> shotsByAccuracy;
    /// What the level holds and whether it showed yet (SeenRow's names).
    std::map<std::string, bool> seen;
    bool lookedAround = false;  ///< whether `seen` lists the level's things yet
  };
  /// A target of the level and the cooldown end it had last (a popup moves it on).
  struct WatchedTarget {
    engine::Handle<TargetController> target;
    std::string what;
    float lastPopupTime = 0;
  };

  void OnLevelInitialized(const D_Framework::Events::EventPayload& payload);
  void OnLevelProgressChanged(const D_Framework::Events::EventPayload& payload);
  void OnLevelWon(const D_Framework::Events::EventPayload& payload);
  void OnGold(int32_t count);
  void OnForce(int32_t level, const UpgradeData&) { OnStat("force", forceLevel_, level); }
  void OnAccuracy(int32_t level, const UpgradeData&) { OnStat("accuracy", accuracyLevel_, level); }
  void OnPartner(int32_t level, const UpgradeData&) { OnStat("partner", partnerLevel_, level); }
  void OnStat(const char* stat, int32_t& tracked, int32_t level);

  void CloseLevel();
  void TakeBallOutcomes();
  void SyncWithStats();
  void SnapshotUpgradeLevels();
  void LookAroundLevel();
  void TakeWhatShowed(int32_t newBalls);
  void See(const std::string& what);

  engine::Engine& engine_;
  GameStatsController* stats_;
  uint32_t seed_;
  double goldSampleInterval_;
  double nextGoldSample_ = 0;
  std::vector<std::string> templateFiles_;
  SweepRecords& out_;

  bool levelOpen_ = false;
  OpenLevel level_;
  int32_t levelsWon_ = 0;
  BallLoopCounts lastCounts_;
  int32_t lastGold_ = 0;
  int32_t lastGoldDelta_ = 0;
  int32_t forceLevel_ = 0, accuracyLevel_ = 0, partnerLevel_ = 0;
  int32_t smokeLevel_ = -1, fireLevel_ = -1;  ///< the ball trail's Force levels; -1: no trail
  std::vector<WatchedTarget> targets_;
  int32_t lastKnocks_ = 0, lastStaggers_ = 0, lastRagdolls_ = 0;
};

}  // namespace app::balance
