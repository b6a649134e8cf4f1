/*
 * Describes the kicking classes to the type registry, pairing authored members with the field
 * names they are known by. One helper per group of types does the work, and a single public
 * function calls them in turn on the registry it is given. No state is kept here. Members filled
 * in at run time, such as the spawner's multipliers and won flag, are left unregistered.
 */
#include "game/kicking/KickingTypes.h"

#include <typeindex>

#include "framework/random/storages/StringSeededStorage.h"
#include "game/kicking/Ball.h"
#include "game/kicking/BallKickController.h"
#include "game/kicking/BallKickPoint.h"
#include "game/kicking/BallKickTrigger.h"
#include "game/kicking/BallTrailController.h"
#include "game/kicking/KickData.h"
#include "game/kicking/LevelKickController.h"
#include "game/kicking/PoolController.h"
#include "game/kicking/ScoreTrigger.h"
#include "game/kicking/TargetController.h"
#include "platform/content/TypeRegistry.h"

namespace {

void RegisterPools(engine::TypeRegistry& types) {
  // pooledObject and pooledAmount are inherited from ObjectPoolItemBase, but they are listed with
  // parent as fields of this one record.
  types.AddRecordType<PoolController::PoolItem>("PoolItem")
      .Field("pooledObject", &PoolController::PoolItem::pooledObject)
      .Field("pooledAmount", &PoolController::PoolItem::pooledAmount)
      .Field("parent", &PoolController::PoolItem::parent);
  types.AddComponentType<PoolController>().Field("itemsToPool", &PoolController::itemsToPool);
}

void RegisterBall(engine::TypeRegistry& types) {
  types.AddComponentType<Ball>();
  // These are the same four fields that the copy constructor carries over. The renderer handle is
  // in neither place because OnCreate looks it up, so a new authored field has to be added to
  // both.
  types.AddComponentType<BallTrailController>()
      .Field("fireParticleSystemParent", &BallTrailController::fireParticleSystemParent)
      .Field("smokeParticleSystemParent", &BallTrailController::smokeParticleSystemParent)
      .Field("fireTrailLevelRequirement", &BallTrailController::fireTrailLevelRequirement)
      .Field("smokeTrailLevelRequirement", &BallTrailController::smokeTrailLevelRequirement);
}

void RegisterKickers(engine::TypeRegistry& types) {
  types.AddComponentType<BallKickPoint>();
  types.AddComponentType<BallKickTrigger>()
      .Field("statLevelHitThreshold", &BallKickTrigger::statLevelHitThreshold)
      .Field("statLevelHeadPassThreshold", &BallKickTrigger::statLevelHeadPassThreshold)
      .Field("hitFrequencyPercent", &BallKickTrigger::hitFrequencyPercent)
      .Field("headPassFrequencyPercent", &BallKickTrigger::headPassFrequencyPercent);
  types.AddComponentType<BallKickController>()
      .Field("ballKickPoint", &BallKickController::ballKickPoint, engine::kRequired)
      .Field("ballHeadKickPoint", &BallKickController::ballHeadKickPoint);
}

void RegisterLevelParts(engine::TypeRegistry& types) {
  // The name given here is the same string that KickData::TypeName() returns. The generator is not
  // a field: each loaded asset seeds its own on the first roll.
  types.AddAssetType<KickData>("KickData")
      .Field("initialArcHeight", &KickData::initialArcHeight)
      .Field("arcHeightMinValue", &KickData::arcHeightMinValue)
      .Field("arcHeightMaxValue", &KickData::arcHeightMaxValue)
      .Field("initialArcOffset", &KickData::initialArcOffset)
      .Field("arcOffsetMinValue", &KickData::arcOffsetMinValue)
      .Field("arcOffsetMaxValue", &KickData::arcOffsetMaxValue)
      .Field("forceCurve", &KickData::forceCurve)
      .Field("initialBallTransitionTime", &KickData::initialBallTransitionTime)
      .Field("forceTransitionMultiplier", &KickData::forceTransitionMultiplier)
      .Field("logGeneratedValues", &KickData::logGeneratedValues);
  // The three required references are the ones CheckAuthoring also tests when the component is
  // created. The kicker list is required too, yet InitializeKickControllers accepts an empty one.
  // ballDisableDelay is not marked required and has a default of 2.5 seconds in the class.
  types.AddComponentType<LevelKickController>()
      .Field("ballTarget", &LevelKickController::ballTarget, engine::kRequired)
      .Field("ballPosition", &LevelKickController::ballPosition, engine::kRequired)
      .Field("ballDisableDelay", &LevelKickController::ballDisableDelay)
      .Field("ballKickControllers", &LevelKickController::ballKickControllers, engine::kRequired)
      .Field("levelKickData", &LevelKickController::levelKickData, engine::kRequired);
  types.AddComponentType<ScoreTrigger>()
      .Field("goldReward", &ScoreTrigger::goldReward)
      .Field("useEliteGoldPopup", &ScoreTrigger::useEliteGoldPopup)
      .Field("OnBallScored", &ScoreTrigger::OnBallScored);
  // GeneratePopup is exposed twice under one name, as a button and as an operation, so renaming or
  // replacing the method touches both entries.
  types.AddComponentType<TargetController>()
      .Field("popupTargetPosition", &TargetController::popupTargetPosition, engine::kRequired)
      .Field("popupTextStorage", &TargetController::popupTextStorage, engine::kRequired)
      .Field("popupCooldown", &TargetController::popupCooldown)
      .Button("GeneratePopup", &TargetController::GeneratePopup)
      .Operation("GeneratePopup", &TargetController::GeneratePopup);
}

void RegisterTextStorage(engine::TypeRegistry& types) {
  using D_Framework::Storages::StringSeededStorage;
  // The lookup goes by C++ type, not by name. If the storage is already known, the earlier
  // registration and its fields stay in force.
  if (types.FindType(std::type_index(typeid(StringSeededStorage)))) return;
  types.AddAssetType<StringSeededStorage>("StringSeededStorage").Field("elements", &StringSeededStorage::elements);
}

}  // namespace

// The first four helpers add their types unconditionally; only the text storage is looked up
// before it is added. Call this once per registry, or those types are added again.
void RegisterKickingTypes(engine::TypeRegistry& types) {
  RegisterPools(types);
  RegisterBall(types);
  RegisterKickers(types);
  RegisterLevelParts(types);
  RegisterTextStorage(types);
}
