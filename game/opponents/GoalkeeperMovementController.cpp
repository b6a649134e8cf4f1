/*
 * Runs a patrol that a strong enough ball interrupts. OnFrame walks toward the current bound and
 * swaps bounds when close; DetectHit stops the walk and starts HitRoutine, which waits, gets up
 * and lets the walk resume. The two sides meet in isMoving, which gates the patrol, and isHit,
 * which keeps a second knock-down from overlapping the first. The force level arrives through the
 * stats event subscribed in OnEnable.
 */
#include "game/opponents/GoalkeeperMovementController.h"

#include <vector>

#include "framework/core/SingletonRegistry.h"
#include "framework/core/Yield_Utilities.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/OpponentActions.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using D_Framework::SingletonRegistry;
using D_Framework::Yield_Utilities;

namespace {
using ForceChanged = GameStatsController::OnStatChangedEventHandler;
}  // namespace

void GoalkeeperMovementController::OnCreate() {
  animator = GetComponent<engine::Animator>();
  currentTargetPosition = leftBound;
  std::vector<GoalkeeperBallCollider*> reporters;
  Object().GetComponentsInChildren(reporters);
  for (GoalkeeperBallCollider* reporter : reporters)
    reporter->OnBallHit.Subscribe(StatCallback<>::Bind<&GoalkeeperMovementController::DetectHit>(*this));
  // The knock-down's waits are cached now, so that the first knock-down in play makes none.
  Yield_Utilities::Get(getUpDelay);
  Yield_Utilities::Get(getUpDuration);

  const std::string path = Object().Path();
  if (!animator)
    engine::Log::Error(engine::Format(
        "GoalkeeperMovementController on \"{0}\": the object has no Animator; it walks and falls unanimated", path));
  if (!leftBound || !rightBound)
    engine::Log::Error(engine::Format("GoalkeeperMovementController on \"{0}\": {1} is not set; it stands still", path,
                                      !leftBound ? "leftBound" : "rightBound"));
  if (reporters.empty())
    engine::Log::Error(engine::Format(
        "GoalkeeperMovementController on \"{0}\": no GoalkeeperBallCollider on it or below it; no ball touches it",
        path));
}

void GoalkeeperMovementController::OnEnable() {
  if (GameStatsController* stats = GameStatsController::Instance())
    stats->OnForceValueChanged.Subscribe(
        ForceChanged::Bind<&GoalkeeperMovementController::UpdateCurrentForceLevel>(*this));
}

void GoalkeeperMovementController::OnDisable() {
  // Looked up without Instance(): when the application ends that would make a new one.
  GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered();
  if (!stats) return;
  stats->OnForceValueChanged.Unsubscribe(
      ForceChanged::Bind<&GoalkeeperMovementController::UpdateCurrentForceLevel>(*this));
  StopAllRoutines();
}

void GoalkeeperMovementController::OnFrame() {
  if (!isMoving) return;
  // Both bounds are needed to turn; without them the goalkeeper stands (reported on creation).
  const engine::Transform* target = currentTargetPosition.Get();
  if (!target || !rightBound || !leftBound) return;
  engine::Transform& self = GetTransform();
  positionDelta = target->Position() - self.Position();
  // The sign comes from the world x axis while the step follows the goalkeeper's own right axis,
  // so the walk nears its target only when that axis points toward positive x.
  const float direction = positionDelta.x > 0 ? 1.0f : -1.0f;
  // Scaled by frame time: speed 2 over a 0.02 s frame moves 0.04 units.
  const float step = direction * movementSpeed * engine::Time::Delta();
  self.SetPosition(self.Position() + self.Right() * step);
  // Uses the offset measured before this step, on all three axes. An offset of (0.3, 0, 0.3) gives
  // 0.18 and turns; (0.3, 0, 0.5) gives 0.34 and does not, so the bounds must lie close to the
  // walking line.
  if (engine::Dot(positionDelta, positionDelta) < kTurnDistanceSquared) SwitchTargetPosition();
}

void GoalkeeperMovementController::SwitchTargetPosition() {
  currentTargetPosition = currentTargetPosition == leftBound ? rightBound : leftBound;
  // Flipped rather than set, so it matches the walk only if its starting value suits the first
  // leg, toward leftBound.
  if (engine::Animator* controller = animator.Get())
    controller->SetBool(IS_GOING_LEFT_BOOL_NAME, !controller->GetBool(IS_GOING_LEFT_BOOL_NAME));
}

void GoalkeeperMovementController::DetectHit() {
  // A contact during a knock-down is ignored, so it neither restarts the wait nor records another
  // one.
  if (currentForceLevel < fallContactLevel || isHit) return;
  FireTrigger(KNOCKED_TRIGGER_NAME);
  OpponentActions::Current().Record(OpponentAction::Knocked, Object());
  isMoving = false;
  StartRoutine(HitRoutine());
}

engine::Routine GoalkeeperMovementController::HitRoutine() {
  isHit = true;
  // With the defaults of 5 and 1, a knock-down at 20 s gets up at 25 s and walks again at 26 s.
  co_await Yield_Utilities::Get(getUpDelay);
  FireTrigger(GET_UP_TRIGGER_NAME);
  OpponentActions::Current().Record(OpponentAction::GetUp, Object());
  co_await Yield_Utilities::Get(getUpDuration);
  isMoving = true;
  // Cleared only after the get-up has finished, so a ball that touches a rising goalkeeper does
  // not knock it down.
  isHit = false;
}

// Takes effect from the next contact; a knock-down in progress runs on unchanged.
void GoalkeeperMovementController::UpdateCurrentForceLevel(int32_t level, const UpgradeData&) {
  currentForceLevel = level;
}

void GoalkeeperMovementController::FireTrigger(std::string_view name) {
  if (engine::Animator* controller = animator.Get()) controller->SetTrigger(name);
}
