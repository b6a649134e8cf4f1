#pragma once
// Group alpha: fades and locks a whole UI subtree at once.

#include "platform/core/Component.h"

namespace engine {

class SceneObject;

class UiGroup final : public Component {
  ENGINE_COMPONENT(UiGroup)

  /// Opacity of everything below, multiplied with the groups above; used clamped to 0..1.
  float alpha = 1.0f;
  /// Whether buttons below take taps.
  bool interactable = true;

  UiGroup() = default;

  /// The product of the alphas of the enabled groups on `object` and its parents, in 0..1.
  static float EffectiveAlpha(const SceneObject& object);
  /// False when an enabled group on `object` or a parent is not interactable.
  static bool AllowsInteraction(const SceneObject& object);
};

}  // namespace engine
