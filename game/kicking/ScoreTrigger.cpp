/*
 * Turns a ball entering the trigger into one goal. Colliders without a Ball, and balls whose
 * TryScore refuses, are dropped first; the rest bring vibration, gold, level progress and a popup,
 * and then the wired reactions run. Each controller is looked up separately, so a missing one
 * skips its own part and not the others.
 */
#include "game/kicking/ScoreTrigger.h"

#include "game/kicking/Ball.h"
#include "game/kicking/PoolController.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/VibrationController.h"
#include "platform/physics/Collider.h"

void ScoreTrigger::OnTriggerEnter(engine::Collider& other) {
  Ball* ball = other.Object().GetComponent<Ball>();
  if (!ball || !ball->TryScore()) return;
  TriggerScore(ball->GetTransform().Position());
  OnBallScored.Invoke();
}

void ScoreTrigger::TriggerScore(const engine::Vector3& impactPosition) {
  if (VibrationController* vibration = VibrationController::Instance()) vibration->VibrateMedium();
  if (GameStatsController* stats = GameStatsController::Instance()) stats->TryChangeGoldCount(goldReward);
  if (LevelController* levels = LevelController::Instance())
    if (Level* level = levels->CurrentLevel()) level->TryWin();

  PoolController* pools = PoolController::Instance();
  const auto type = useEliteGoldPopup ? PoolController::PooledObjectType::EliteMoneyPopup
                                      : PoolController::PooledObjectType::MoneyPopup;
  MoneyPopup* popup = pools ? pools->GetPooledComponent<MoneyPopup>(type, *this, "gold popup") : nullptr;
  if (!popup) return;
  // The popup comes from a pool, so its state is reset before the new text and position go in.
  popup->ResetPopupState();
  popup->SetTextValue(goldReward);
  popup->SetPosition(impactPosition);
  popup->Launch();
}
