/*
 * Works out a label's fill and rim colours on copies at each call, so the stored colours never
 * accumulate fading.
 */
#include "platform/ui/UiText.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"

namespace engine {

Color UiText::DrawnColor() const {
  Color drawn = color;
  drawn.a *= UiGroup::EffectiveAlpha(Object());
  return drawn;
}

Color UiText::DrawnOutlineColor() const {
  Color drawn = outlineColor;
  drawn.a *= color.a * UiGroup::EffectiveAlpha(Object());
  return drawn;
}

}  // namespace engine
