#pragma once
// The game's playability checks: what must hold between the scene, the level templates and the
// data assets for the content to play as authored. One function per check in the .cpp; add a
// check there and register it in RegisterGameContentChecks.

namespace engine {
class TypeRegistry;
}

/// Registers every game check (run by `validate`, `run` and `play` before anything comes alive).
void RegisterGameContentChecks(engine::TypeRegistry& types);
