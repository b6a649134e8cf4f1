/*
 * Turns input events into balls in flight and keeps the level's kickers in step with the player's
 * upgrades. Creation hooks the event bus; the first frame hooks the stat events and then requests
 * a reload, so starting values arrive through the same handlers as later upgrades. Each input
 * takes a pooled ball, schedules its timed return, and sets it up from the multipliers those
 * handlers stored last. Partner changes rebuild the passing chain, while force and accuracy
 * changes only pass a new level to the kickers.
 */
#include "game/kicking/LevelKickController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/MB_Utilities.h"
#include "framework/core/SingletonRegistry.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/Ball.h"
#include "game/kicking/BallTrailController.h"
#include "game/kicking/PoolController.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

using D_Framework::MB_Utilities;
using D_Framework::SingletonRegistry;
using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {

using StatChanged = GameStatsController::OnStatChangedEventHandler;

/// Truncation toward zero with the out-of-range cases defined: NaN gives 0, the rest saturate.
int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // As a float this constant rounds up to 2147483648, the first value an int32_t cannot hold, so
  // the largest float that passes on to the cast is 2147483520.
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

void LevelKickController::OnCreate() {
  // Both handlers are kept as members so that OnDestroy can hand the same ones to RemoveListener.
  generateBallAction = D_EventHandler::Bind<&LevelKickController::GenerateBall>(*this);
  toggleWonFlagAction = D_EventHandler::Bind<&LevelKickController::ToggleWonFlag>(*this);
  EventController::AddListener(ObservedEventType::InputReceived, generateBallAction);
  EventController::AddListener(ObservedEventType::LevelWon, toggleWonFlagAction);
  CheckAuthoring();
}

void LevelKickController::OnFirstFrame() {
  GameStatsController* stats = GameStatsController::Instance();
  if (!stats) return;
  stats->OnForceValueChanged.Subscribe(StatChanged::Bind<&LevelKickController::UpdateForceMultiplier>(*this));
  stats->OnAccuracyValueChanged.Subscribe(StatChanged::Bind<&LevelKickController::UpdateAccuracyMultiplier>(*this));
  stats->OnPartnerValueChanged.Subscribe(StatChanged::Bind<&LevelKickController::UpdatePartnerCount>(*this));
  // Tells OnDestroy that there is something to undo, since the component can be destroyed before
  // its first frame or find no stats controller here.
  subscribedToStats = true;
  // Has to follow the three subscriptions: values reported earlier would be missed, and both
  // multipliers and the partner count would stay 0 until the next upgrade.
  stats->ForceReloadStatState();
}

void LevelKickController::OnDestroy() {
  // Looked up without Instance(): at teardown that would make a new GameStatsController.
  if (GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered(); stats && subscribedToStats) {
    stats->OnForceValueChanged.Unsubscribe(StatChanged::Bind<&LevelKickController::UpdateForceMultiplier>(*this));
    stats->OnAccuracyValueChanged.Unsubscribe(StatChanged::Bind<&LevelKickController::UpdateAccuracyMultiplier>(*this));
    stats->OnPartnerValueChanged.Unsubscribe(StatChanged::Bind<&LevelKickController::UpdatePartnerCount>(*this));
  }
  EventController::RemoveListener(ObservedEventType::InputReceived, generateBallAction);
  EventController::RemoveListener(ObservedEventType::LevelWon, toggleWonFlagAction);
}

// Names only the first empty field in this order, so a level lacking all three reports
// levelKickData alone. OnCreate ignores the result; GenerateBall makes the same test itself on
// each input.
bool LevelKickController::CheckAuthoring() const {
  const char* missing = !levelKickData  ? "levelKickData"
                        : !ballPosition ? "ballPosition"
                        : !ballTarget   ? "ballTarget"
                                        : nullptr;
  if (!missing) return true;
  engine::Log::Error(
      engine::Format("LevelKickController on \"{0}\": {1} is not set; no balls are made", Object().Path(), missing));
  return false;
}

void LevelKickController::GenerateBall() {
  if (hasWon) return;
  // Returns without a log line because CheckAuthoring reported the gap at creation, and this runs
  // on every input.
  if (!levelKickData || !ballPosition || !ballTarget) return;
  PoolController* pools = PoolController::Instance();
  if (!pools) return;
  // Copied to a local so that the delayed call needs nothing from this controller and still
  // returns the ball if the level is destroyed first.
  const float delay = ballDisableDelay;
  Ball* ball = nullptr;
  engine::SceneObject* taken =
      pools->GetPooledElement(PoolController::PooledObjectType::Ball, [&ball, delay](engine::SceneObject& object) {
        ball = object.GetComponent<Ball>();
        // The return belongs to this take only: a ball given back early and taken again keeps
        // flying until its own delay has passed.
        const uint32_t take = ball ? ball->MarkTaken() : 0;
        MB_Utilities::Execute(delay, [object = engine::ObjectRef(object), owner = engine::Handle<Ball>(ball), take] {
          engine::SceneObject* live = object.Get();
          // A ball that is gone or already inactive needs no return.
          if (!live || !live->ActiveInHierarchy()) return;
          Ball* current = owner.Get();
          // With the ball taken as number 4, given back early and taken again as 5, the first
          // timer finds 5 instead of 4 and leaves it to the second timer.
          if (current && current->TakeCount() != take) return;
          if (current) current->TimeOut();
          live->SetActive(false);
        });
      });
  if (!taken) return;  // every ball is in play: this input makes none
  if (!ball) {
    engine::Log::Error(engine::Format("LevelKickController on \"{0}\": the pooled ball \"{1}\" has no Ball component",
                                      Object().Path(), taken->Path()));
    // Given back at once; otherwise the unusable object would stay active until its delay ran out.
    taken->SetActive(false);
    return;
  }
  PrepareBall(*ball);
}

void LevelKickController::PrepareBall(Ball& ball) {
  KickData& kick = *levelKickData;
  ball.ResetBallState();
  ball.BringIntoPlay();
  ball.InitializeTargetPosition(ballTarget->Position());
  // The rolls share one generator, so their order decides which value each one gets. Separate
  // locals fix that order; as arguments of one call they could be evaluated in any order.
  const engine::Vector3 torque = kick.GetTorqueVector();
  const float height = kick.GetArcHeightValue(accuracyMultiplier);
  const float offset = kick.GetArcOffsetValue(accuracyMultiplier);
  const float spread = kick.GetSpreadValue(accuracyMultiplier);
  // With the default 1.5 s and 0.05, a force multiplier of 4 takes off 0.2 s and the shot lasts
  // 1.3 s.
  const float reduction = forceMultiplier * kick.forceTransitionMultiplier;
  ball.InitializeHitData(torque, height, offset, spread, kick.initialBallTransitionTime - reduction);
  ball.InitializeHitBackData(kHitBackForceMultiplier);
  if (BallTrailController* trail = ball.GetComponent<BallTrailController>()) trail->SetTrailColour(forceData.level);
  ball.GetTransform().SetPosition(ballPosition->Position());
}

void LevelKickController::UpdateForceMultiplier(int32_t _level, const UpgradeData& _upgradeData) {
  forceMultiplier = _upgradeData.data;
  forceData.level = _level;
  forceData.isMaxed = _upgradeData.price == -1;
  UpdateKickControllers();
}

void LevelKickController::UpdateAccuracyMultiplier(int32_t _level, const UpgradeData& _upgradeData) {
  accuracyMultiplier = _upgradeData.data;
  accuracyData.level = _level;
  accuracyData.isMaxed = _upgradeData.price == -1;
  UpdateKickControllers();
}

void LevelKickController::UpdatePartnerCount(int32_t, const UpgradeData& upgradeData) {
  partnerCount = TruncateToInt(upgradeData.data);
  InitializeKickControllers();
}

void LevelKickController::UpdateKickControllers() {
  // The weaker upgrade decides: force 4 with accuracy 2 gives level 2. The two arrive in separate
  // events, so during a reload the kickers may briefly get a level computed from one new and one
  // old value.
  const int32_t statLevel = std::min(forceData.level, accuracyData.level);
  for (const auto& kicker : ballKickControllers)
    if (BallKickController* live = kicker.Get()) live->UpdateStatLevel(statLevel);
}

// Rebuilds the whole chain each time, so a higher partner count also reactivates kickers that were
// switched off before. With five kickers and a count of 2, kicker 0 passes to 1, 1 passes to 2, 2
// shoots, and 3 and 4 are deactivated.
void LevelKickController::InitializeKickControllers() {
  const int32_t count = static_cast<int32_t>(ballKickControllers.size());
  if (count == 0) return;
  if (partnerCount < 0) {
    // Every kicker stands past the shooter: none is in the chain, and no ball is ever kicked.
    engine::Log::Error(
        engine::Format("LevelKickController on \"{0}\": partner count {1} is below 0; every kicker is deactivated",
                       Object().Path(), partnerCount));
    for (const auto& kicker : ballKickControllers)
      if (BallKickController* live = kicker.Get()) live->Object().SetActive(false);
    return;
  }
  int32_t shooter = partnerCount;
  // Four kickers with a partner count of 5 make kicker 3 the shooter.
  if (shooter > count - 1) {
    engine::Log::Error(engine::Format(
        "LevelKickController on \"{0}\": partner count {1} needs {2} kickers, the level has {3}; kicker {4} shoots",
        Object().Path(), partnerCount, partnerCount + 1, count, count - 1));
    shooter = count - 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    BallKickController* kicker = ballKickControllers[static_cast<size_t>(i)].Get();
    if (!kicker) continue;
    if (i > shooter) {
      kicker->Object().SetActive(false);
      continue;
    }
    kicker->Object().SetActive(true);
    if (i == shooter) {
      // Clears the targets left from a longer chain, in which this kicker still passed on.
      kicker->InitializeKickTarget(nullptr, nullptr);
      continue;
    }
    // Here i is below shooter, which is at most count - 1, so i + 1 is a valid index.
    const BallKickController* next = ballKickControllers[static_cast<size_t>(i) + 1].Get();
    kicker->InitializeKickTarget(next ? next->KickPointTransform() : nullptr,
                                 next ? next->SecondaryKickPointTransform() : nullptr);
  }
}
