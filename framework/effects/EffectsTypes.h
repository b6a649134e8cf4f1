#pragma once
// Registers the framework's effects with the content registry: the camera shaker, the fill bar,
// bursts of images, followers and rotators, and the random ranges they author.

namespace engine {
class TypeRegistry;
}

namespace D_Framework {

/// Registers the effect components with their authored fields, buttons and wired operations.
void RegisterEffectsTypes(engine::TypeRegistry& types);

}  // namespace D_Framework
