#pragma once
// Registers the types of the opponents with the content registry.

namespace engine {
class TypeRegistry;
}

/// Registers the goalkeeper with its contact reporter, the defender and the ragdoll controller.
void RegisterOpponentTypes(engine::TypeRegistry& types);
