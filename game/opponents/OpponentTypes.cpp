/*
 * Describes the opponent components to the content registry by pairing a string with a member
 * pointer for each authored field and callable operation. The strings are independent of the C++
 * names, so renaming a member does not rename its entry.
 */
#include "game/opponents/OpponentTypes.h"

#include "game/opponents/EnemyDefenderController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "platform/content/TypeRegistry.h"

void RegisterOpponentTypes(engine::TypeRegistry& types) {
  types.AddComponentType<GoalkeeperBallCollider>();
  // These six fields are the ones the copy constructor copies; a new authored field belongs in
  // both places. Patrol and knock-down state is left out because it is set up at run time.
  types.AddComponentType<GoalkeeperMovementController>()
      .Field("movementSpeed", &GoalkeeperMovementController::movementSpeed)
      .Field("leftBound", &GoalkeeperMovementController::leftBound)
      .Field("rightBound", &GoalkeeperMovementController::rightBound)
      .Field("fallContactLevel", &GoalkeeperMovementController::fallContactLevel)
      .Field("getUpDelay", &GoalkeeperMovementController::getUpDelay)
      .Field("getUpDuration", &GoalkeeperMovementController::getUpDuration)
      .Operation("ToggleMovement", &GoalkeeperMovementController::ToggleMovement);
  types.AddComponentType<EnemyDefenderController>()
      .Field("staggerCooldown", &EnemyDefenderController::staggerCooldown)
      .Operation("EnableStaggerAnimation", &EnemyDefenderController::EnableStaggerAnimation);
  // Both wired events are registered as fields, like the level and the force, since the designer's
  // reactions are authored data.
  types.AddComponentType<EnemyRagdollController>()
      .Field("ragdollEnableContactLevel", &EnemyRagdollController::ragdollEnableContactLevel)
      .Field("ragdollImpactForce", &EnemyRagdollController::ragdollImpactForce)
      .Field("onRagdollEnabled", &EnemyRagdollController::onRagdollEnabled)
      .Field("onHitDetected", &EnemyRagdollController::onHitDetected);
}
