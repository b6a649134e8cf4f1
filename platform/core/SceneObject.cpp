/*
 * Keeps the tree of scene objects: who owns whom, which parts are active, and where each one sits
 * in the world. A parent owns its children and components, while the scene owns its roots. When a
 * change of flag, parent or content alters what is active, hooks run down the tree, an object's
 * components before its children. World transforms are computed on demand: stale marks spread down
 * the subtree, and RefreshWorld brings the parents up to date before it rebuilds its own values.
 * SetParent joins both halves, moving ownership first, then the pose, then running hooks.
 */
#include "platform/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

// --- SceneObject -----------------------------------------------------------------------------

static_assert(alignof(SceneObject) <= kRecycledAlignment, "scene objects live in recycled blocks");

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {
  slot_ = detail::SlotTable::Acquire(this);
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject::~SceneObject() {
  // Cleared by hand so that components, then children, are destroyed before the slot is released;
  // member destructors would run only after it.
  components_.clear();
  children_.clear();
  detail::SlotTable::Release(slot_);
}

Engine* SceneObject::OwningEngine() const {
  return scene_ && scene_->IsLoaded() && Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

bool SceneObject::ParentChainActive() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_ || o->dying_) return false;
  return true;
}

bool SceneObject::ActiveInHierarchy() const { return scene_ != nullptr && scene_->IsLoaded() && ParentChainActive(); }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Hooks follow the effective state, not the flag: switching on a child below an inactive parent
  // changes activeSelf_ but runs nothing until the parent becomes active.
  bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  ++activityVersion_;
  bool nowActive = ActiveInHierarchy();
  if (!wasActive && nowActive) RunActivationHooks();
  if (wasActive && !nowActive) RunDeactivationHooks();
}

void SceneObject::RunActivationHooks() {
  Engine* engine = OwningEngine();
  if (!engine) return;
  // Hooks may add components or children; index loops see them, and those already have
  // had their hooks, which the engine does not repeat.
  for (size_t i = 0; i < components_.size(); ++i) {
    // Asked again before each component, since the hook just run may have deactivated this object.
    if (!ActiveInHierarchy()) return;
    engine->ComponentBecameActive(*components_[i]);
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    if (!ActiveInHierarchy()) return;
    SceneObject& child = *children_[i];
    if (child.activeSelf_) child.RunActivationHooks();
  }
}

void SceneObject::RunDeactivationHooks() {
  Engine* engine = OwningEngine();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.enableCalled_) {
      // Cleared before OnDisable, so a deactivation started from inside that hook does not call it
      // a second time.
      c.enableCalled_ = false;
      if (engine) engine->StepHooksFollow(c);
      c.OnDisable();
    }
    if (engine) engine->Routines().StopAll(c);
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject& child = *children_[i];
    if (child.activeSelf_) child.RunDeactivationHooks();
  }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void SceneObject::ReserveLike(const SceneObject& model) {
  children_.reserve(children_.size() + model.children_.size());
  components_.reserve(components_.size() + model.components_.size());
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.object_ = this;
  if (ref.slot_.IsNone()) ref.slot_ = detail::SlotTable::Acquire(&ref);
  components_.push_back(std::move(component));
  StructureChanged();
  if (ActiveInHierarchy()) {
    if (Engine* engine = OwningEngine()) engine->ComponentBecameActive(ref);
  }
  return ref;
}

SceneObject& SceneObject::CreateChild(std::string name) {
  return AddChild(std::unique_ptr<SceneObject>(new SceneObject(std::move(name))));
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
  SceneObject& ref = *child;
  ref.parent_ = this;
  ref.transform_.Moved();
  ref.SetSceneRecursive(scene_);
  children_.push_back(std::move(child));
  StructureChanged();
  // Runs last, when parent, scene and ownership are set, because hooks may look at or change the
  // tree.
  if (ref.ActiveInHierarchy()) ref.RunActivationHooks();
  return ref;
}

// The flag is kept on the root, so setting it through any object covers the whole tree.
void SceneObject::SetSurvivesSceneLoad(bool survives) {
  SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  root->survivesSceneLoad_ = survives;
}

bool SceneObject::SurvivesSceneLoad() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->survivesSceneLoad_;
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

// Matches one path part per tree level and takes the first child of that name. An empty path gives
// this object itself, and a trailing slash makes no difference: "Arm/" finds the same child as
// "Arm".
SceneObject* SceneObject::FindChildByPath(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

// --- Transform -------------------------------------------------------------------------------

SlotId Transform::Slot() const { return object_->Slot(); }

Transform* Transform::Parent() const { return object_->parent_ ? &object_->parent_->transform_ : nullptr; }

int Transform::ChildCount() const { return static_cast<int>(object_->children_.size()); }

Transform& Transform::Child(int index) const { return object_->children_.at(index)->transform_; }

// A stale child is skipped because everything below it is stale already: RefreshWorld refreshes
// the parents before the transform itself. Such a child may still have onlyPositionMoved_ set,
// which RefreshWorld allows for by comparing the parent's refresh number.
void Transform::MarkSubtreeStale() {
  worldStale_ = true;
  onlyPositionMoved_ = false;
  for (const auto& child : object_->children_)
    if (!child->transform_.worldStale_) child->transform_.MarkSubtreeStale();
}

namespace {

// translate(p) * mat4_cast(q) * scale(s), written out: the rotation's columns scaled, the position
// below them. The products by the constant zeros and ones of the three matrices are left out; they
// change no value (at most the sign of a zero).
glm::mat4 LocalMatrix(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const glm::mat3 turn = glm::mat3_cast(rotation);
  return glm::mat4(glm::vec4(turn[0] * scale.x, 0), glm::vec4(turn[1] * scale.y, 0), glm::vec4(turn[2] * scale.z, 0),
                   glm::vec4(position, 1));
}

// The position column of above * local, for a local matrix whose last row is (0, 0, 0, 1).
glm::vec4 Place(const glm::mat4& above, const Vector3& position) {
  return above[0] * position.x + above[1] * position.y + above[2] * position.z + above[3];
}

// above * local for a local matrix whose last row is (0, 0, 0, 1), in the order of glm's product.
glm::mat4 Compose(const glm::mat4& above, const glm::mat4& local) {
  glm::mat4 world;
  for (int c = 0; c < 3; ++c) world[c] = above[0] * local[c][0] + above[1] * local[c][1] + above[2] * local[c][2];
  world[3] = Place(above, Vector3(local[3]));
  return world;
}

}  // namespace

void Transform::RefreshWorld() const {
  const Transform* parent = Parent();
  const Transform* above = parent ? &parent->Fresh() : nullptr;
  // Read before `above` may be dropped, so that a parent that has just become the identity still
  // counts as changed.
  const uint64_t aboveNumber = above ? above->refreshNumber_ : 0;
  if (above && above->worldIsIdentity_) above = nullptr;  // the products would give the local values
  // If the parent has not been refreshed since, the axes, rotation and scale still hold and only
  // the position column is replaced.
  if (onlyPositionMoved_ && aboveNumber == parentRefreshSeen_) {
    world_[3] = above ? Place(above->world_, localPosition_) : glm::vec4(localPosition_, 1);
  } else if (above) {
    world_ = Compose(above->world_, LocalMatrix(localPosition_, localRotation_, localScale_));
    worldRotation_ = above->worldRotation_ * localRotation_;
    worldScale_ = above->worldScale_ * localScale_;
  } else {
    world_ = LocalMatrix(localPosition_, localRotation_, localScale_);
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  // `above` is null here for a root and also under an identity parent, so the shortcut carries
  // down a chain of identity transforms.
  worldIsIdentity_ = !above && localPosition_ == Vector3(0, 0, 0) && localRotation_ == Quaternion(1, 0, 0, 0) &&
                     localScale_ == Vector3(1, 1, 1);
  parentRefreshSeen_ = aboveNumber;
  refreshNumber_ = ++refreshCount_;
  onlyPositionMoved_ = false;
  worldStale_ = false;
}

// Computes the position alone: the parents are refreshed, but this transform's own matrix stays
// stale.
Vector3 Transform::StalePosition() const {
  const Transform* parent = Parent();
  if (!parent || parent->Fresh().worldIsIdentity_) return localPosition_;
  return Vector3(Place(parent->world_, localPosition_));
}

void Transform::SetPosition(const Vector3& world) {
  const Transform* parent = Parent();
  if (!parent) return SetLocalPosition(world);
  // Under a parent that sits at the origin unturned and unscaled (pooled balls under their
  // holder) the world position is the local one: the inverse would give exactly that, at a cost.
  const glm::mat4& above = parent->LocalToWorld();
  // The matrix is compared as well, because offsets can cancel: a parent at local (5, 0, 0) under
  // a grandparent at (-5, 0, 0) has the identity matrix without the flag.
  const bool identity = parent->worldIsIdentity_ || above == glm::mat4(1.0f);
  SetLocalPosition(identity ? world : Vector3(glm::inverse(above) * glm::vec4(world, 1.0f)));
}

void Transform::SetRotation(const Quaternion& world) {
  const Transform* parent = Parent();
  // World rotation is parent * local, hence local = inverse(parent) * world: 120 degrees about y
  // under a parent turned 90 about y leaves 30.
  SetLocalRotation(parent && !parent->Fresh().worldIsIdentity_ ? glm::inverse(parent->Rotation()) * world : world);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(LocalToWorld() * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  SceneObject& self = *object_;
  SceneObject* newParent = parent ? parent->object_ : nullptr;
  if (newParent == self.parent_) return;
  // The walk starts at newParent itself, so an object is also refused as its own parent.
  for (SceneObject* o = newParent; o; o = o->parent_) {
    if (o == &self) {
      Log::Error("Transform::SetParent: an object cannot become a child of its own descendant");
      return;
    }
  }
  // Read while the old parent is still linked; after the move the same calls would answer for the
  // new one.
  Vector3 worldPosition = Position();
  Quaternion worldRotation = Rotation();
  Vector3 worldScale = LossyScale();
  bool wasActive = self.ActiveInHierarchy();

  // Take ownership from the current owner: the old parent, or the scene's roots.
  std::unique_ptr<SceneObject> owned;
  if (self.parent_) {
    auto& siblings = self.parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == &self) {
        owned = std::move(*it);
        siblings.erase(it);
        break;
      }
  } else if (self.scene_) {
    owned = self.scene_->DetachRoot(self);
  }
  if (!owned) {
    Log::Error("Transform::SetParent: a detached root cannot be moved; add it to a scene first");
    return;
  }

  self.parent_ = newParent;
  Moved();
  SceneObject::StructureChanged();
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
    // The new parent may belong to another scene or to none, so the whole subtree takes over its
    // scene.
    self.SetSceneRecursive(newParent->scene_);
  } else {
    self.scene_->roots_.push_back(std::move(owned));
  }
  if (keepWorldPose) {
    // The setters convert through the current parent, so they come after the new link is made.
    // Without keepWorldPose the local values stay and the object is placed by its new parent.
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    Vector3 parentScale = Parent() ? Parent()->LossyScale() : Vector3(1);
    Vector3 scale;
    // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's scale is 0
    // cannot be divided, so it takes the world value.
    for (int i = 0; i < 3; ++i) scale[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    SetLocalScale(scale);
  }
  // Moving from one active parent to another leaves both values true, so no hooks run.
  bool nowActive = self.ActiveInHierarchy();
  if (!wasActive && nowActive) self.RunActivationHooks();
  if (wasActive && !nowActive) self.RunDeactivationHooks();
}

}  // namespace engine
