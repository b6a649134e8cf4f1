/*
 * Carries out designer-triggered changes on one object: position and scale glide through tweens
 * over `transitionDuration`, while colour, text and activation are set directly. Each kind of
 * glide has its own handle, which is killed before a new tween replaces it, so a move and a scale
 * can overlap but two moves started here cannot.
 */
#include "framework/visual_prototyping/D_PrototypeActor.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Shape.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace D_Framework::VisualPrototyping {

void D_PrototypeActor::MoveTo(const VisualActionVector3Argument& target) {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(moveTween);
  moveTween =
      engine::TweenPosition(GetTransform(), target.vector3Value, transitionDuration).SetTarget(Object().GetHandle());
}

void D_PrototypeActor::MoveBy(const VisualActionVector3Argument& offset) {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(moveTween);  // leaves the object where that move had brought it
  // Read after the kill, so a repeated call counts from the point reached: a second offset of 1
  // issued at height 0.4 ends at 1.4, not 2.
  const engine::Vector3 end = GetTransform().Position() + offset.vector3Value;
  moveTween = engine::TweenPosition(GetTransform(), end, transitionDuration).SetTarget(Object().GetHandle());
}

void D_PrototypeActor::ScaleTo(float scale) {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(scaleTween);
  scaleTween = engine::TweenUniformScale(GetTransform(), scale, transitionDuration).SetTarget(Object().GetHandle());
}

void D_PrototypeActor::Recolour(const VisualActionColorArgument& color) {
  // The first match wins, so an object with both a shape and a label has only its shape
  // recoloured; children are not searched, unlike in SetText.
  if (auto* shape = GetComponent<engine::Shape>()) {
    shape->color = color.colorValue;
  } else if (auto* image = GetComponent<engine::UiImage>()) {
    image->color = color.colorValue;
  } else if (auto* label = GetComponent<engine::UiText>()) {
    label->color = color.colorValue;
  } else {
    engine::Log::Error("D_PrototypeActor at " + Object().Path() + ": Recolour found no shape, image or label");
  }
}

void D_PrototypeActor::SetActive(bool active) { Object().SetActive(active); }

void D_PrototypeActor::SetText(const std::string& text) {
  if (auto* label = Object().GetComponentInChildren<engine::UiText>(true)) {
    label->text = text;
  } else {
    engine::Log::Error("D_PrototypeActor at " + Object().Path() + ": SetText found no label");
  }
}

}  // namespace D_Framework::VisualPrototyping
