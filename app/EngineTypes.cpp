/*
 * Fills a type registry with the engine types that content can use, pairing each authored name
 * with the C++ member or enumerator it stands for. Enumerations and records are entered ahead of
 * the components and assets built from them. The main function covers rendering, camera and UI
 * itself, then calls one helper for bodies and effects and one for keys. Last it adds content
 * checks, functions that are handed over here and later go through the components of a content
 * review to report sizes that cannot work.
 */
#include "app/EngineTypes.h"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/content/ContentReview.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/Key.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsLayerSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Shape.h"
#include "platform/ui/CameraClearance.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/TrailRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace app {

namespace {

// Physics bodies, colliders and layer rules, trails and animation controllers: what the balls and kickers
// of the levels are made of.
void RegisterBodiesAndEffects(engine::TypeRegistry& types) {
  using namespace engine;
  // The quoted name and the member pointer are independent, so renaming a member in C++ leaves the
  // authored name as it was, while changing the string changes what content has to write.
  types.AddComponentType<Rigidbody>()
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
  // center and isTrigger are members of the Collider base, which has no registration of its own
  // here. Each concrete collider therefore lists them again, and a new collider type has to do the
  // same.
  types.AddComponentType<BoxCollider>()
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("size", &BoxCollider::size);
  types.AddComponentType<SphereCollider>()
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("radius", &SphereCollider::radius);
  types.AddComponentType<CapsuleCollider>()
      .Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  // The record comes before the component whose list is made of it; the same order, parts first,
  // is kept for the animator and the vector images.
  types.AddRecordType<IgnoredLayerPair>("IgnoredLayerPair")
      .Field("layerA", &IgnoredLayerPair::layerA)
      .Field("layerB", &IgnoredLayerPair::layerB);
  types.AddComponentType<PhysicsLayerSettings>().Field("ignoredLayerPairs", &PhysicsLayerSettings::ignoredLayerPairs);
  types.AddComponentType<TrailRenderer>()
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting);
  // Both animator records are plain data without an object of their own; they are authored inside
  // the Animator's two lists below.
  types.AddRecordType<AnimatorBoolParameter>("AnimatorBoolParameter")
      .Field("name", &AnimatorBoolParameter::name)
      .Field("defaultValue", &AnimatorBoolParameter::defaultValue);
  types.AddRecordType<AnimatorPose>("AnimatorPose")
      .Field("trigger", &AnimatorPose::trigger)
      .Field("rotation", &AnimatorPose::rotation)
      .Field("offset", &AnimatorPose::offset)
      .Field("blendTime", &AnimatorPose::blendTime)
      .Field("holdTime", &AnimatorPose::holdTime);
  types.AddComponentType<Animator>()
      .Field("boolParameters", &Animator::boolParameters)
      .Field("poses", &Animator::poses);
}

// The keys of the keyboard, by the names the window and content write ("Space", "A", "F5").
void RegisterKeys(engine::TypeRegistry& types) {
  using engine::Key;
  // This list is local and is passed on as a span, so the view is good only for the length of the
  // AddEnumType call.
  std::vector<std::pair<std::string_view, Key>> keys;
  // Starts one past None, so None is not a name that content can write, and stops before
  // kKeyCount. With None at 0 and a count of 4 it would enter keys 1, 2 and 3. The loop casts each
  // number in between, so the key values must run without gaps; a new key inside the range is then
  // picked up with no change here.
  for (int k = static_cast<int>(Key::None) + 1; k < engine::kKeyCount; ++k)
    keys.emplace_back(engine::KeyName(static_cast<Key>(k)), static_cast<Key>(k));
  types.AddEnumType<Key>("Key", std::span<const std::pair<std::string_view, Key>>(keys));
}

// Every collider's sizes make a shape: physics would leave it out at run time, one error a ball.
template <class ColliderType>
void CheckColliderSizes(engine::ContentReview& review) {
  for (const ColliderType* collider : review.template Components<ColliderType>()) {
    // The shape itself says what is wrong with it and in which field, so the error can point at
    // the radius or the height and not just at the collider. An empty message means there is
    // nothing to report.
    engine::Collider::Shape::Problem problem = collider->LocalShape().FindProblem();
    if (!problem.message.empty())
      review.Error(*collider, problem.field, problem.message + ": physics would leave this collider out");
  }
}

// Every drawn shape has a size it can be drawn at.
void CheckShapeSizes(engine::ContentReview& review) {
  for (const engine::Shape* shape : review.Components<engine::Shape>()) {
    // SizeProblem gives only a text, so the error is always filed under the size field.
    const std::string problem = shape->SizeProblem();
    if (!problem.empty()) review.Error(*shape, "size", problem);
  }
}

}  // namespace

void RegisterEngineTypes(engine::TypeRegistry& types) {
  using namespace engine;
  // Each enumerator is paired with its name by hand. One that is added to the C++ enum but not to
  // its list here has no name in the registry.
  types.AddEnumType<ShapeKind>("ShapeKind", {{"Box", ShapeKind::Box},
                                             {"Sphere", ShapeKind::Sphere},
                                             {"Capsule", ShapeKind::Capsule},
                                             {"Plane", ShapeKind::Plane}});
  types.AddEnumType<FillMethod>("FillMethod", {{"None", FillMethod::None},
                                               {"Horizontal", FillMethod::Horizontal},
                                               {"Vertical", FillMethod::Vertical},
                                               {"Radial360", FillMethod::Radial360}});
  types.AddEnumType<CanvasScaleMode>("CanvasScaleMode", {{"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight},
                                                         {"Expand", CanvasScaleMode::Expand},
                                                         {"Shrink", CanvasScaleMode::Shrink},
                                                         {"ShortSide", CanvasScaleMode::ShortSide}});
  types.AddEnumType<ShapePattern>("ShapePattern",
                                  {{"None", ShapePattern::None}, {"BallPanels", ShapePattern::BallPanels}});
  types.AddComponentType<Shape>()
      .Field("kind", &Shape::kind)
      .Field("size", &Shape::size)
      .Field("color", &Shape::color)
      .Field("pattern", &Shape::pattern)
      .Field("patternColor", &Shape::patternColor);
  types.AddComponentType<Camera>()
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("referenceAspect", &Camera::referenceAspect)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("isMainCamera", &Camera::isMainCamera)
      .Field("backgroundColor", &Camera::backgroundColor);
  types.AddComponentType<Canvas>()
      .Field("referenceSize", &Canvas::referenceSize)
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("shortSideUnits", &Canvas::shortSideUnits);
  types.AddComponentType<CameraClearance>()
      .Field("topPanel", &CameraClearance::topPanel)
      .Field("bottomPanel", &CameraClearance::bottomPanel);
  // UiRect hands out what Field needs through static functions, so this code does not have to
  // reach its members directly.
  types.AddComponentType<UiRect>()
      .Field("anchorMin", UiRect::AnchorMinField())
      .Field("anchorMax", UiRect::AnchorMaxField())
      .Field("pivot", UiRect::PivotField())
      .Field("anchoredPosition", UiRect::AnchoredPositionField())
      .Field("sizeDelta", UiRect::SizeDeltaField());
  // Built from the bottom up: the kind is used by the VectorShape record, and those records make
  // up the shapes of the VectorImage asset.
  types.AddEnumType<VectorShapeKind>("VectorShapeKind", {{"Rect", VectorShapeKind::Rect},
                                                         {"Ellipse", VectorShapeKind::Ellipse},
                                                         {"Ring", VectorShapeKind::Ring},
                                                         {"Polygon", VectorShapeKind::Polygon}});
  types.AddRecordType<VectorShape>("VectorShape")
      .Field("kind", &VectorShape::kind)
      .Field("center", &VectorShape::center)
      .Field("size", &VectorShape::size)
      .Field("rotation", &VectorShape::rotation)
      .Field("cornerRadius", &VectorShape::cornerRadius)
      .Field("thickness", &VectorShape::thickness)
      .Field("points", &VectorShape::points)
      .Field("color", &VectorShape::color);
  // Entered as an asset type, unlike the components around it, because it is a drawing that is
  // referred to and not a part placed on an object.
  types.AddAssetType<VectorImage>("VectorImage").Field("shapes", &VectorImage::shapes);
  types.AddComponentType<UiImage>()
      .Field("color", &UiImage::color)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("sprite", &UiImage::sprite);
  types.AddComponentType<UiText>()
      .Field("text", &UiText::text)
      .Field("color", &UiText::color)
      .Field("fontSize", &UiText::fontSize)
      .Field("outlineColor", &UiText::outlineColor)
      .Field("outlineWidth", &UiText::outlineWidth);
  types.AddComponentType<UiButton>().Field("interactable", &UiButton::interactable);
  types.AddComponentType<UiGroup>().Field("alpha", &UiGroup::alpha).Field("interactable", &UiGroup::interactable);
  types.AddComponentType<ParticleEffect>()
      .Field("duration", &ParticleEffect::duration)
      .Field("loop", &ParticleEffect::loop)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Field("color", &ParticleEffect::color);
  // The order of these two helpers is free, as neither uses what the other registers.
  RegisterBodiesAndEffects(types);
  RegisterKeys(types);
  // The check is a template over one collider type, so each type needs its own line. A new
  // collider that is registered but left out here would show a bad size only at run time, when
  // physics drops it. The text states the rule that must hold, not the error.
  types.AddContentCheck("box colliders have positive, finite edges", &CheckColliderSizes<BoxCollider>);
  types.AddContentCheck("sphere colliders have a positive, finite radius", &CheckColliderSizes<SphereCollider>);
  types.AddContentCheck("capsule colliders have a positive radius, a height and an axis",
                        &CheckColliderSizes<CapsuleCollider>);
  types.AddContentCheck("shapes have a size they can be drawn at", &CheckShapeSizes);
}

}  // namespace app
