#pragma once
// Registers the types of the level flow with the content registry.

namespace engine {
class TypeRegistry;
}

/// Registers Level, LevelController and GameSequenceController.
void RegisterLevelFlowTypes(engine::TypeRegistry& types);
