#pragma once
// The ball spawner of a level: every InputReceived brings a ball into play, tuned from the level's
// kick data and the player's upgrades; the level's kickers form a passing chain as long as the
// Partner upgrade says; every kicker learns the player's stat level; a won level makes no balls.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/events/D_EventHandler.h"
#include "game/kicking/BallKickController.h"
#include "game/kicking/KickData.h"
#include "game/progress/UpgradeValueStorage.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

class Ball;

/// One per live level, on the level's template.
class LevelKickController : public engine::Component {
  ENGINE_COMPONENT(LevelKickController)

  /// Hit-back impulse every new ball gets.
  static constexpr float kHitBackForceMultiplier = 7.5f;

  /// An upgrade's step as the stats controller reports it.
  struct StatData {
    /// The upgrade's current step index.
    int32_t level = 0;
    /// Whether that step is the last (its price is -1).
    bool isMaxed = false;
  };

  LevelKickController() = default;
  /// Copies the authored fields only; the copy starts unsubscribed, at zero, not won.
  LevelKickController(const LevelKickController& other)
      : Component(other),
        ballTarget(other.ballTarget),
        ballPosition(other.ballPosition),
        ballDisableDelay(other.ballDisableDelay),
        ballKickControllers(other.ballKickControllers),
        levelKickData(other.levelKickData) {}

  /// Authored: where shots aim (read when each ball comes into play).
  engine::TransformRef ballTarget;
  /// Authored: where each new ball is dropped.
  engine::TransformRef ballPosition;
  /// Authored: seconds after which a ball taken from the pool is given back.
  float ballDisableDelay = 2.5f;
  /// Authored: the kickers in passing order; kicker 0 receives every new ball.
  std::vector<engine::Handle<BallKickController>> ballKickControllers;
  /// Authored: the level's kick tuning.
  std::shared_ptr<KickData> levelKickData;

  /// Current `data` of the Force upgrade.
  float ForceMultiplier() const { return forceMultiplier; }
  /// Current `data` of the Accuracy upgrade.
  float AccuracyMultiplier() const { return accuracyMultiplier; }
  /// Passes before the shot: the Partner upgrade's `data`, truncated.
  int32_t PartnerCount() const { return partnerCount; }
  const StatData& ForceData() const { return forceData; }
  const StatData& AccuracyData() const { return accuracyData; }
  /// Whether the level was won (no more balls).
  bool HasWon() const { return hasWon; }

 protected:
  /// Subscribes to InputReceived and LevelWon.
  void OnCreate() override;
  /// Subscribes to the stat events and asks for the current stats.
  void OnFirstFrame() override;
  /// Removes every subscription whose source still exists.
  void OnDestroy() override;

 private:
  void GenerateBall();
  void ToggleWonFlag() { hasWon = true; }
  /// Takes a ball, tunes it with seven rolls of the kick data and drops it at the ball position.
  void PrepareBall(Ball& ball);
  void UpdateForceMultiplier(int32_t _level, const UpgradeData& _upgradeData);
  void UpdateAccuracyMultiplier(int32_t _level, const UpgradeData& _upgradeData);
  void UpdatePartnerCount(int32_t _level, const UpgradeData& upgradeData);
  void UpdateKickControllers();
  void InitializeKickControllers();
  bool CheckAuthoring() const;

  D_Framework::Events::D_EventHandler generateBallAction;
  D_Framework::Events::D_EventHandler toggleWonFlagAction;
  float forceMultiplier = 0;
  float accuracyMultiplier = 0;
  int32_t partnerCount = 0;
  StatData forceData;
  StatData accuracyData;
  bool hasWon = false;
  bool subscribedToStats = false;
};
