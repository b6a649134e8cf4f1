#pragma once
// Registers the engine's own component types that content places: camera, shapes, the UI,
// physics bodies and colliders, trails, particles and animators; and the keyboard's keys.

namespace engine {
class TypeRegistry;
}

namespace app {

/// Registers the engine's placeable component types with their authored fields, and the
/// records and enumerations they use.
void RegisterEngineTypes(engine::TypeRegistry& types);

}  // namespace app
