/*
 * Drives one level through the event bus: StartLevel announces it and schedules its start, TryWin
 * counts goals up to the win, and DestroyLevel removes it. The level index has to be set before
 * StartLevel, because the announcement carries it.
 */
#include "game/level/Level.h"

#include <limits>

#include "framework/core/MB_Utilities.h"
#include "framework/core/events/EventController.h"
#include "game/level/LevelController.h"
#include "game/level/LevelEventData.h"
#include "platform/core/Engine.h"

using D_Framework::MB_Utilities;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

void Level::StartLevel() {
  EventController::TriggerEvent(ObservedEventType::LevelInitialized,
                                LevelInitializedData(cameraTargetTransform, levelStartDelay, levelIndex));
  EventController::TriggerEvent(ObservedEventType::LevelProgressChanged,
                                LevelProgressChangedData(currentScore, scoreRequirement));
  // On the host, not on this level: the start is announced even if the level is gone by then.
  MB_Utilities::Execute(levelStartDelay, [] { EventController::TriggerEvent(ObservedEventType::LevelStarted); });
}

bool Level::TryWin() {
  if (currentScore < std::numeric_limits<int32_t>::max()) ++currentScore;
  // Progress goes out before the win, so the final count is reported first: with a requirement of
  // 5, the fifth goal reports 5 of 5 and then raises LevelWon.
  EventController::TriggerEvent(ObservedEventType::LevelProgressChanged,
                                LevelProgressChangedData(currentScore, scoreRequirement));
  if (currentScore < scoreRequirement) return false;
  LevelController::RaiseLevelWon();
  return true;
}

void Level::DestroyLevel() { engine::Destroy(Object()); }
