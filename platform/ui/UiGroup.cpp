/*
 * Combines group settings by walking from an object up through its parents, the object itself
 * included; disabled groups have no effect.
 */
#include "platform/ui/UiGroup.h"

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace engine {

float UiGroup::EffectiveAlpha(const SceneObject& object) {
  // Starting from 1 leaves ungrouped objects opaque; two nested groups at 0.5 give 0.25.
  float product = 1.0f;
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (auto* group = ComponentAs<UiGroup>(c.get()); group && group->Enabled()) product *= Clamp01(group->alpha);
  return product;
}

bool UiGroup::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (auto* group = ComponentAs<UiGroup>(c.get()); group && group->Enabled())
        if (!group->interactable) return false;
  return true;
}

}  // namespace engine
