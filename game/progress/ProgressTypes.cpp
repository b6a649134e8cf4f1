/*
 * Describes the upgrade economy to the content registry by pairing text names with enum values,
 * data members and one operation. The names are string literals, separate from the C++
 * identifiers, so renaming a member leaves its registered name as it was.
 */
#include "game/progress/ProgressTypes.h"

#include "game/progress/GameStatsController.h"
#include "platform/content/TypeRegistry.h"

void RegisterProgressTypes(engine::TypeRegistry& types) {
  types.AddEnumType<GameStatType>(
      "GameStatType",
      {{"Force", GameStatType::Force}, {"Accuracy", GameStatType::Accuracy}, {"Partner", GameStatType::Partner}});
  types.AddRecordType<UpgradeData>("UpgradeData").Field("data", &UpgradeData::data).Field("price", &UpgradeData::price);
  types.AddAssetType<UpgradeValueStorage>("UpgradeValueStorage").Field("elements", &UpgradeValueStorage::elements);
  // The three storages are registered as fields, whereas AddGoldTest is a member operation and is
  // registered as a button.
  types.AddComponentType<GameStatsController>()
      .Field("forceUpgradeValueStorages", &GameStatsController::forceUpgradeValueStorages)
      .Field("accuracyUpgradeValueStorages", &GameStatsController::accuracyUpgradeValueStorages)
      .Field("partnerUpgradeValueStorages", &GameStatsController::partnerUpgradeValueStorages)
      .Button("AddGoldTest", &GameStatsController::AddGoldTest);
}
