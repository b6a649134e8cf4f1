#pragma once
// Registers the types of the kicking and ball loop with the content registry.

namespace engine {
class TypeRegistry;
}

/// Registers KickData, the pools, the ball and its trail, the kickers with their kick points and
/// decision volumes, the level's ball spawner, the goal and the text target (and the seeded text
/// storage the target reads, unless something registered it already).
void RegisterKickingTypes(engine::TypeRegistry& types);
