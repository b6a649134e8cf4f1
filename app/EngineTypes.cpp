#include "app/EngineTypes.h"

#include "platform/camera/Camera.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Shape.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace app {

void RegisterEngineTypes(engine::TypeRegistry& types) {
  using namespace engine;
  types.AddEnumType<ShapeKind>("ShapeKind", {{"Box", ShapeKind::Box},
                                             {"Sphere", ShapeKind::Sphere},
                                             {"Capsule", ShapeKind::Capsule},
                                             {"Plane", ShapeKind::Plane}});
  types.AddEnumType<FillMethod>("FillMethod", {{"None", FillMethod::None},
                                               {"Horizontal", FillMethod::Horizontal},
                                               {"Vertical", FillMethod::Vertical},
                                               {"Radial360", FillMethod::Radial360}});
  types.AddComponentType<Shape>().Field("kind", &Shape::kind).Field("size", &Shape::size).Field("color", &Shape::color);
  types.AddComponentType<Camera>()
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("isMainCamera", &Camera::isMainCamera)
      .Field("backgroundColor", &Camera::backgroundColor);
  types.AddComponentType<Canvas>()
      .Field("referenceSize", &Canvas::referenceSize)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  types.AddComponentType<UiRect>()
      .Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta);
  types.AddComponentType<UiImage>()
      .Field("color", &UiImage::color)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("sprite", &UiImage::sprite);
  types.AddComponentType<UiText>().Field("text", &UiText::text).Field("color", &UiText::color).Field("fontSize", &UiText::fontSize);
  types.AddComponentType<UiButton>().Field("interactable", &UiButton::interactable);
  types.AddComponentType<UiGroup>().Field("alpha", &UiGroup::alpha).Field("interactable", &UiGroup::interactable);
  types.AddComponentType<ParticleEffect>()
      .Field("duration", &ParticleEffect::duration)
      .Field("loop", &ParticleEffect::loop)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Field("color", &ParticleEffect::color);
}

}  // namespace app
