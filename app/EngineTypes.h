#pragma once
// Registers the engine's own component types that content places: camera, shapes and the UI.

namespace engine {
class TypeRegistry;
}

namespace app {

/// Registers Camera, Shape, Canvas, UiRect, UiImage, UiText, UiButton and UiGroup with their
/// authored fields, and the enumerations they use.
void RegisterEngineTypes(engine::TypeRegistry& types);

}  // namespace app
