#include "platform/ui/UiImage.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"

namespace engine {

void UiImage::SetFillAmount(float amount) { fillAmount_ = amount > 0 ? (amount < 1 ? amount : 1) : 0; }

Color UiImage::DrawnColor() const {
  Color drawn = color;
  drawn.a *= UiGroup::EffectiveAlpha(Object());
  return drawn;
}

}  // namespace engine
