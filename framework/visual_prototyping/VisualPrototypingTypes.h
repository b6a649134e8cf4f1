#pragma once
// Registers the visual prototyping types for content: the action records, the argument and
// trigger assets, the prototyper, its subscribers and the prototype scene's helpers. The
// trigger's key field needs the engine's Key enumeration registered as well.

namespace engine {
class TypeRegistry;
}

namespace D_Framework::VisualPrototyping {

/// Registers every visual prototyping type with its authored fields and wired operations.
void RegisterVisualPrototypingTypes(engine::TypeRegistry& types);

}  // namespace D_Framework::VisualPrototyping
