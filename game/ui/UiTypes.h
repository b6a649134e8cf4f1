#pragma once
// Registers the types of the presentation layer with the content registry.

namespace engine {
class TypeRegistry;
}

/// Registers the transition records, the popups, the camera, scale and vibration components,
/// and the HUD with its buttons, bar and hints.
void RegisterUiTypes(engine::TypeRegistry& types);
