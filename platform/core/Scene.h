#pragma once
// A scene: the root objects that are live together. Objects added while the scene is not loaded
// wait, hook-less, until the engine loads it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  explicit Scene(std::string name = "Scene");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// Whether the engine has loaded this scene (its objects are live and run hooks).
  bool IsLoaded() const { return loaded_; }

  /// Creates an empty object at the root, or under `parent` (which must be in this scene).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Adds a detached object tree at the root; its hooks run now if the scene is loaded.
  SceneObject& AddRoot(std::unique_ptr<SceneObject> object);
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

  /// The object at `path` ("Root/Child/Grandchild"), or nullptr.
  SceneObject* Find(std::string_view path) const;
  /// The first component of type T that is enabled on an object active in the hierarchy,
  /// roots in order, depth-first.
  template <class T>
  T* FindFirstActive() const {
    for (const auto& root : roots_)
      if (T* found = FindActiveIn<T>(*root)) return found;
    return nullptr;
  }
  /// Every component of type T in the scene, active or not, in scene order.
  template <class T>
  void FindAll(std::vector<T*>& out) const {
    for (const auto& root : roots_) root->GetComponentsInChildren<T>(out, true);
  }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Transform;

  template <class T>
  static T* FindActiveIn(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return nullptr;
    for (const auto& c : object.Components())
      if (auto* t = ComponentAs<T>(c.get()); t && t->Enabled()) return t;
    for (const auto& child : object.Children())
      if (T* found = FindActiveIn<T>(*child)) return found;
    return nullptr;
  }

  std::unique_ptr<SceneObject> DetachRoot(SceneObject& object);

  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
