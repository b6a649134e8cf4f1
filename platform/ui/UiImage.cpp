/*
 * Works out an image's drawn colour on a copy, leaving the authored tint unfaded.
 */
#include "platform/ui/UiImage.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"

namespace engine {

Color UiImage::DrawnColor() const {
  Color drawn = color;
  drawn.a *= UiGroup::EffectiveAlpha(Object());
  return drawn;
}

}  // namespace engine
