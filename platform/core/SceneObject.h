#pragma once
// Scene objects: a name, an active flag, a layer, a transform, components and children.
// The scene owns its root objects, objects own their children and components; everyone else
// holds handles.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/RecyclingAllocator.h"
#include "platform/core/Transform.h"

namespace engine {

class Component;
class Scene;
class Engine;

class SceneObject {
 public:
  ENGINE_RECYCLED_ALLOCATION

  // An object's children and components, kept in recycled blocks like the objects themselves.
  using ChildList = std::vector<std::unique_ptr<SceneObject>, RecyclingAllocator<std::unique_ptr<SceneObject>>>;
  using ComponentList = std::vector<std::unique_ptr<Component>, RecyclingAllocator<std::unique_ptr<Component>>>;

  /// An object outside any scene (a template root, or one to be added to a scene).
  static std::unique_ptr<SceneObject> CreateDetached(std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// The object's own active flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself, all its parents active, and in a live scene.
  bool ActiveInHierarchy() const;
  /// Activates or deactivates the object, running the hooks of the subtree that changes.
  void SetActive(bool active);

  /// Physics layer, 0 to 31.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  /// The scene the object lives in, or nullptr for a template or detached object.
  Scene* GetScene() const { return scene_; }
  SceneObject* Parent() const { return parent_; }
  const ChildList& Children() const { return children_; }
  /// The path of names from the scene root, "/" between names.
  std::string Path() const;
  /// The descendant at `path` ("a/b/c", relative to this object), or nullptr.
  SceneObject* FindChildByPath(std::string_view path) const;

  /// Creates an empty child object at the end of the children; hooks run if it is active.
  SceneObject& CreateChild(std::string name);
  /// Adopts a detached object tree as the last child; hooks run if it becomes active.
  SceneObject& AddChild(std::unique_ptr<SceneObject> child);

  /// Attaches a new component of type T; its OnCreate/OnEnable run now if the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  /// Makes room for as many children and components as `model` has (for copies).
  void ReserveLike(const SceneObject& model);
  /// Attaches an existing component (for content loading and copies).
  Component& Attach(std::unique_ptr<Component> component);
  const ComponentList& Components() const { return components_; }

  /// The first component of type T on this object.
  template <class T>
  T* GetComponent() const;
  /// Every component of type T on this object, appended to `out`.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  /// Depth-first, this object first; inactive objects skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// This object first, then its parents up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  /// Keeps the object (its root, in fact) when another scene is loaded.
  void SetSurvivesSceneLoad(bool survives = true);
  bool SurvivesSceneLoad() const;
  /// Destruction was requested and completes at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

  SlotId Slot() const { return slot_; }
  Handle<SceneObject> GetHandle() const { return Handle<SceneObject>(this); }
  template <class U>
  static U* FromSlotTarget(void* target) {
    return static_cast<U*>(target);
  }

  /// Goes up whenever the shape of any tree changes: an object added, removed or given another
  /// parent, a component added or removed. Caches of a tree's shape compare it to stay valid.
  static uint64_t StructureVersion() { return structureVersion_; }
  /// Goes up whenever an object's active flag or a component's enabled flag changes.
  static uint64_t ActivityVersion() { return activityVersion_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;

  static void StructureChanged() { ++structureVersion_; }
  inline static uint64_t structureVersion_ = 0;
  inline static uint64_t activityVersion_ = 0;

  explicit SceneObject(std::string name);
  void SetSceneRecursive(Scene* scene);
  void RunActivationHooks();
  Engine* OwningEngine() const;
  void RunDeactivationHooks();
  bool ParentChainActive() const;
  template <class T>
  T* FindInChildren(bool includeInactive) const;

  std::string name_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool dying_ = false;  // destruction is completing: no longer active anywhere
  bool survivesSceneLoad_ = false;
  int layer_ = 0;
  Transform transform_;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  ChildList children_;
  ComponentList components_;
  SlotId slot_;
};

template <class U>
U* Transform::FromSlotTarget(void* target) {
  return &static_cast<SceneObject*>(target)->GetTransform();
}

/// A handle to a transform: refers to the object that owns it.
using TransformRef = Handle<Transform>;
using ObjectRef = Handle<SceneObject>;

}  // namespace engine

#include "platform/core/Component.h"

namespace engine {

/// `component` as a T, or nullptr. A final component type is known by its type tag, which is
/// much cheaper than a dynamic cast on the lookups that run every frame.
template <class T>
T* ComponentAs(Component* component) {
  using Exact = std::remove_cv_t<T>;
  if constexpr (std::is_final_v<Exact>) {
    static_assert(std::is_same_v<decltype(&Exact::TypeTag), ComponentTypeTag (Exact::*)() const>,
                  "a final component type declares ENGINE_COMPONENT with its own name");
    return component->TypeTag() == TypeTagOf<Exact>() ? static_cast<T*>(component) : nullptr;
  } else {
    return dynamic_cast<T*>(component);
  }
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* SceneObject::FindInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const auto& child : children_)
    if (T* found = child->FindInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  return FindInChildren<T>(includeInactive);
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  GetComponents<T>(out);
  for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace engine
