/*
 * Forwards static calls to the PhysicsWorld of the current engine. The world is looked up again on
 * each call, so no state is held here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {
PhysicsWorld& World() { return Engine::Current().System<PhysicsWorld>(); }
}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           uint32_t layerMask, QueryTriggers hitTriggers) {
  return World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

// The world is told whether layers touch, the opposite sense, so the flag is negated: ignoring 3
// and 5 passes false.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().SetLayersCollide(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !World().LayersCollide(a, b); }
bool Physics::QueriesHitTriggers() { return World().QueriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }

}  // namespace engine
