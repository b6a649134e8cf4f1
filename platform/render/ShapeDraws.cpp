#include "platform/render/ShapeDraws.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {

void CollectFrom(const SceneObject& object, std::vector<ShapeDraw>& out) {
  if (!object.ActiveInHierarchy()) return;
  std::array<ShapePart, 3> parts;
  for (const auto& component : object.Components()) {
    const auto* shape = dynamic_cast<const Shape*>(component.get());
    if (!shape || !shape->IsActiveAndEnabled() || !(shape->color.a > 0)) continue;
    glm::mat4 localToWorld = object.GetTransform().LocalToWorld();
    int count = ShapeParts(shape->kind, shape->Dimensions(), parts);
    for (int i = 0; i < count; ++i) {
      glm::mat4 model = localToWorld * parts[i].partToLocal;
      out.push_back({parts[i].mesh, model, NormalMatrix(model), shape->color});
    }
  }
  for (const auto& child : object.Children()) CollectFrom(*child, out);
}

}  // namespace

void CollectShapeDraws(const Scene& scene, std::vector<ShapeDraw>& out) {
  out.clear();
  for (const auto& root : scene.Roots()) CollectFrom(*root, out);
}

}  // namespace engine
