#pragma once
// Components: the behaviour attached to scene objects. The engine calls their hooks:
//   OnCreate      when attached to an object active in the hierarchy, or at its first activation;
//   OnEnable      right after OnCreate, and whenever the component becomes enabled and active;
//   OnFirstFrame  at the start of the first frame after it was enabled;
//   OnFrame, OnPhysicsStep, OnLateFrame  every frame / fixed step while enabled and active;
//   OnDisable     when it stops being enabled and active (also before destruction);
//   OnDestroy     when it is destroyed, if OnCreate ran;
//   OnTriggerEnter / OnCollisionEnter  when its object's collider starts touching another.

#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/core/CloneMap.h"
#include "platform/core/Handle.h"
#include "platform/core/RecyclingAllocator.h"
#include "platform/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

/// The hooks run at every frame or fixed step, as bits: the engine calls each only on the
/// components whose type overrides it.
enum StepHook : unsigned {
  kHookPhysicsStep = 1u << 0,
  kHookFrame = 1u << 1,
  kHookLateFrame = 1u << 2,
  kAllStepHooks = kHookPhysicsStep | kHookFrame | kHookLateFrame,
};

/// The engine keeps a list of components per step hook: hook bit 1 << k is list k.
enum StepHookList : int { kPhysicsStepList = 0, kFrameList = 1, kLateFrameList = 2, kStepHookListCount = 3 };
static_assert(kHookPhysicsStep == 1u << kPhysicsStepList && kHookFrame == 1u << kFrameList &&
              kHookLateFrame == 1u << kLateFrameList);

/// Identifies one component type: the address of a variable the program holds once per type, so
/// two types never share a tag, whatever their names (the names are what content writes and the
/// tools print; two namespaces may both have a "Marker").
using ComponentTypeTag = const void*;

/// The tag of component type T (ENGINE_COMPONENT returns it for its type).
template <class T>
ComponentTypeTag TypeTagOf() {
  // Writable, so that no linker folds the variables of two types into one address.
  static char tag = 0;
  return &tag;
}

class Component {
 public:
  ENGINE_RECYCLED_ALLOCATION

  Component() = default;
  virtual ~Component();
  Component& operator=(const Component&) = delete;

  /// The object this component is attached to.
  SceneObject& Object() const { return *object_; }
  /// Whether the component is attached to an object (one made on its own, as tests do, is not).
  bool IsAttached() const { return object_ != nullptr; }
  /// Shorthand for Object().GetTransform().
  Transform& GetTransform() const;

  bool Enabled() const { return enabled_; }
  /// Enables or disables the component; runs OnEnable / OnDisable when its object is active.
  void SetEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy: the state in which hooks run.
  bool IsActiveAndEnabled() const { return enableCalled_; }
  /// Whether OnCreate has run.
  bool IsCreated() const { return created_; }

  /// Another component of the same object.
  template <class T>
  T* GetComponent() const;

  /// Starts `routine` on this component and runs its first step now.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops a routine started on this component; does nothing for others or ended ones.
  void StopRoutine(const RoutineHandle& handle);
  /// Stops every routine started on this component.
  void StopAllRoutines();

  /// The registered type name, as content files write it.
  virtual std::string_view TypeName() const = 0;
  /// The tag of this component's type: what ComponentAs compares.
  virtual ComponentTypeTag TypeTag() const = 0;
  /// A copy of the authored state for instantiation (engine state is not copied).
  virtual std::unique_ptr<Component> Clone() const = 0;
  /// Points references into a copied tree at the copy; the default handles registered fields.
  virtual void RemapReferences(const CloneMap& map);
  /// The StepHook bits this type overrides (ENGINE_COMPONENT works them out; a class without it
  /// gets every hook called).
  virtual unsigned OverriddenStepHooks() const { return kAllStepHooks; }

  SlotId Slot() const { return slot_; }
  template <class U>
  static U* FromSlotTarget(void* target) {
    return static_cast<U*>(static_cast<Component*>(target));
  }

 protected:
  /// Copies the enabled flag only: a copy starts life unattached.
  Component(const Component& other) : enabled_(other.enabled_) {}

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class RoutineScheduler;
  friend struct ComponentHooks;

  SceneObject* object_ = nullptr;
  SlotId slot_;
  bool enabled_ = true;
  bool created_ = false;
  bool enableCalled_ = false;
  bool firstFrameDone_ = false;
  bool firstFrameQueued_ = false;
  bool destroyPending_ = false;
  int stepHookIndex_[kStepHookListCount] = {-1, -1, -1};  // place in the engine's list of each step hook
  int routineCount_ = 0;
};

/// Lets engine systems (physics, UI) call the contact hooks of components.
struct ComponentHooks {
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void CollisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
};

}  // namespace engine

/// Whether `Type` (or a class between it and Component) declares the hook `member`: naming an
/// inherited member through `Type` gives a pointer to the base's member type.
#define ENGINE_OVERRIDES_HOOK(Type, member) (!std::is_same_v<decltype(&Type::member), void (::engine::Component::*)()>)

/// Declares the type name, type tag, copy and overridden step hooks of a concrete component
/// class; leaves the class public.
#define ENGINE_COMPONENT(Type)                                                                          \
 public:                                                                                                \
  static constexpr std::string_view StaticTypeName() { return #Type; }                                  \
  std::string_view TypeName() const override { return #Type; }                                          \
  ::engine::ComponentTypeTag TypeTag() const override { return ::engine::TypeTagOf<Type>(); }           \
  std::unique_ptr<::engine::Component> Clone() const override {                                         \
    static_assert(alignof(Type) <= ::engine::kRecycledAlignment, "components live in recycled blocks"); \
    return std::make_unique<Type>(*this);                                                               \
  }                                                                                                     \
  unsigned OverriddenStepHooks() const override {                                                       \
    return (ENGINE_OVERRIDES_HOOK(Type, OnPhysicsStep) ? ::engine::kHookPhysicsStep : 0u) |             \
           (ENGINE_OVERRIDES_HOOK(Type, OnFrame) ? ::engine::kHookFrame : 0u) |                         \
           (ENGINE_OVERRIDES_HOOK(Type, OnLateFrame) ? ::engine::kHookLateFrame : 0u);                  \
  }

#include "platform/core/SceneObject.h"

template <class T>
T* engine::Component::GetComponent() const {
  return object_->GetComponent<T>();
}
