/*
 * Walks the scene depth-first and flattens its shapes into a list of unit meshes with world
 * matrices. Each object hands its children the matrix of the poses gathered so far, so an
 * animation controller moves its whole subtree while the transforms stay untouched. ShapeParts
 * splits a shape into pieces, and each piece gets its own normal matrix.
 */
#include "platform/render/ShapeDraws.h"

#include <glm/matrix.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {

// `posed` carries the world matrices of the object's transforms to where the poses of the
// animation controllers above (and on) it draw them.
void CollectFrom(const SceneObject& object, std::vector<ShapeDraw>& out, const glm::mat4& posedAbove, double time) {
  if (!object.ActiveInHierarchy()) return;
  glm::mat4 posed = posedAbove;
  if (const Animator* animator = object.GetComponent<Animator>(); animator && !animator->poses.empty()) {
    const glm::mat4 world = object.GetTransform().LocalToWorld();
    // Undoing `world` on the right lets the pose act in this object's local space: the object
    // itself lands at posedAbove * world * pose, and a child whose matrix is world * L at
    // posedAbove * world * pose * L.
    posed = posedAbove * world * animator->PoseAt(time).Matrix() * glm::inverse(world);
  }
  std::array<ShapePart, 3> parts;
  for (const auto& component : object.Components()) {
    const auto* shape = ComponentAs<Shape>(component.get());
    // Negated so that a NaN opacity is skipped too.
    if (!shape || !shape->IsActiveAndEnabled() || !(shape->color.a > 0)) continue;
    glm::mat4 localToWorld = posed * object.GetTransform().LocalToWorld();
    int count = ShapeParts(shape->kind, shape->Dimensions(), parts);
    const ShapePattern pattern = shape->kind == ShapeKind::Sphere ? shape->pattern : ShapePattern::None;
    for (int i = 0; i < count; ++i) {
      glm::mat4 model = localToWorld * parts[i].partToLocal;
      out.push_back({parts[i].mesh, model, NormalMatrix(model), shape->color, shape->patternColor, pattern});
    }
  }
  for (const auto& child : object.Children()) CollectFrom(*child, out, posed, time);
}

}  // namespace

void CollectShapeDraws(const Scene& scene, std::vector<ShapeDraw>& out) {
  out.clear();
  const double time = Engine::HasCurrent() ? Engine::Current().GameTime() : 0;
  for (const auto& root : scene.Roots()) CollectFrom(*root, out, glm::mat4(1.0f), time);
}

}  // namespace engine
