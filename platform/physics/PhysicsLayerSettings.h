#pragma once
// Designer-authored layer rules for the running physics world: pairs of layers whose colliders
// pass through each other (no contacts, no triggers). Applied when the component is enabled; the
// rules stay in the world after it is disabled or destroyed, like any other world setting.

#include <vector>

#include "platform/core/Component.h"

namespace engine {

/// Two layers that ignore each other (the same layer twice: objects of that layer ignore one another).
struct IgnoredLayerPair {
  /// One layer, 0 to 31.
  int layerA = 0;
  /// The other layer, 0 to 31.
  int layerB = 0;
};

class PhysicsLayerSettings : public Component {
  ENGINE_COMPONENT(PhysicsLayerSettings)

  /// The layer pairs that do not collide (authored).
  std::vector<IgnoredLayerPair> ignoredLayerPairs;

  PhysicsLayerSettings() = default;
  /// Copies the authored pairs.
  PhysicsLayerSettings(const PhysicsLayerSettings& other) = default;

 protected:
  void OnEnable() override;
};

}  // namespace engine
