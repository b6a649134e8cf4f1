#pragma once
// Registers every type of the game with the content registry; each module adds its own
// registration function here.

namespace engine {
class TypeRegistry;
}

/// Registers the types of every game module.
void RegisterGameTypes(engine::TypeRegistry& types);
