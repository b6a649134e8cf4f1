#pragma once
// Registers the types of the player's economy with the content registry.

namespace engine {
class TypeRegistry;
}

/// Registers GameStatType, UpgradeData, UpgradeValueStorage and GameStatsController.
void RegisterProgressTypes(engine::TypeRegistry& types);
