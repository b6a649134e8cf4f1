/*
 * Pushes the authored layer pairs into the running physics world each time the component is
 * enabled, skipping any pair that names a layer out of range.
 */
#include "platform/physics/PhysicsLayerSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

bool IsLayer(int layer) { return layer >= 0 && layer <= 31; }

}  // namespace

void PhysicsLayerSettings::OnEnable() {
  PhysicsWorld& world = Engine::Current().System<PhysicsWorld>();
  for (size_t i = 0; i < ignoredLayerPairs.size(); ++i) {
    const IgnoredLayerPair& pair = ignoredLayerPairs[i];
    if (!IsLayer(pair.layerA) || !IsLayer(pair.layerB)) {
      // Names one layer per pair, layerA first: (40, 50) reports 40, (3, 50) reports 50.
      const int bad = IsLayer(pair.layerA) ? pair.layerB : pair.layerA;
      Log::Error(
          Format("PhysicsLayerSettings on '{0}': ignoredLayerPairs[{1}] names layer {2}, layers are 0 to 31; "
                 "that pair is skipped",
                 Object().Path(), i, bad));
      continue;
    }
    // Only ever switches collisions off; dropping a pair and enabling again does not restore it.
    world.SetLayersCollide(pair.layerA, pair.layerB, false);
  }
}

}  // namespace engine
