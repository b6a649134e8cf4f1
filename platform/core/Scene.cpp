/*
 * Keeps a scene's root objects: adds trees, gives them up and finds objects by path. CreateObject
 * passes work under a parent to that parent and otherwise goes through AddRoot, which sets the
 * tree's scene before any activation hook runs. DetachRoot hands ownership back, which
 * Transform::SetParent uses to move a root.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  if (parent) return parent->Object().CreateChild(std::move(name));
  return AddRoot(SceneObject::CreateDetached(std::move(name)));
}

SceneObject& Scene::AddRoot(std::unique_ptr<SceneObject> object) {
  SceneObject& ref = *object;
  ref.parent_ = nullptr;
  ref.transform_.Moved();
  ref.SetSceneRecursive(this);
  roots_.push_back(std::move(object));
  SceneObject::StructureChanged();
  if (ref.ActiveInHierarchy()) ref.RunActivationHooks();
  return ref;
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject& object) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      roots_.erase(it);
      SceneObject::StructureChanged();
      return owned;
    }
  }
  return nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != rootName) continue;
    if (slash == std::string_view::npos) return root.get();
    // Roots may share a name, so when the rest of the path fails under one root the search goes on
    // with the next.
    if (SceneObject* found = root->FindChildByPath(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
