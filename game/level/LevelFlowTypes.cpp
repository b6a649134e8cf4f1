/*
 * Describes the components of the level flow to the content registry, so that authored values
 * reach their members by field name and chosen methods become designer buttons. Members left out
 * here, such as Level's current score, are run-time state.
 */
#include "game/level/LevelFlowTypes.h"

#include "game/level/GameSequenceController.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "platform/content/TypeRegistry.h"

void RegisterLevelFlowTypes(engine::TypeRegistry& types) {
  types.AddComponentType<Level>()
      .Field("scoreRequirement", &Level::scoreRequirement)
      .Field("levelStartDelay", &Level::levelStartDelay)
      .Field("cameraTargetTransform", &Level::cameraTargetTransform)
      .Button("TryWin", &Level::TryWin);
  // Both button methods are private; naming them here compiles because LevelController declares
  // this function a friend.
  types.AddComponentType<LevelController>()
      .Field("levelPrefabs", &LevelController::levelPrefabs)
      .Field("alwaysCreatedIndex", &LevelController::alwaysCreatedIndex)
      .Button("ResetLevelState", &LevelController::ResetLevelState)
      .Button("WinLevel", &LevelController::WinLevel);
  types.AddComponentType<GameSequenceController>()
      .Field("autoInputInterval", &GameSequenceController::autoInputInterval)
      .Field("inputCooldown", &GameSequenceController::inputCooldown)
      .Field("tapKickInterval", &GameSequenceController::tapKickInterval)
      .Field("tapAreaButton", &GameSequenceController::tapAreaButton, engine::kRequired);
}
