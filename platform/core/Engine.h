#pragma once
// The engine: the live scene, game time, the frame loop, routines and the systems (physics,
// tweens, UI, input) that plug into the frame.
//
// One frame, Engine::Tick(delta):
//  1. game time advances;  2. OnFirstFrame of newly enabled components;
//  3. fixed physics steps (OnPhysicsStep, the simulation and its callbacks, physics-step waiters);
//  4. OnFrame;  5. routines waiting a frame, then those whose time has come;  6. tweens;
//  7. OnLateFrame;  8. drawing;  9. end-of-frame routines;  10. pending destructions.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/CloneMap.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace engine {

class Engine;

/// A part of the engine that runs at fixed points of the frame. Systems are made on first use
/// by `Engine::System<S>()` and run in the order in which they were made.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// After game time advanced, before any hook of the frame (input, pointer taps).
  virtual void BeginFrame() {}
  /// One simulation step of `fixedStep` seconds, with its callbacks.
  virtual void PhysicsStep(float /*fixedStep*/) {}
  /// After routines, before late-frame hooks (tweens).
  virtual void Update(float /*frameDelta*/) {}
  /// Drawing (window only).
  virtual void Draw() {}
  /// After end-of-frame routines, before destructions complete.
  virtual void EndFrame() {}
  /// Right before an object is destroyed for good (drop what refers to it).
  virtual void ObjectDestroyed(SceneObject& /*object*/) {}
};

/// Creation settings of an engine.
struct EngineSettings {
  /// Fixed physics step in seconds.
  float fixedStep = 0.02f;
  /// At most this many physics steps run in one frame; the rest of the backlog is dropped.
  int maxPhysicsStepsPerFrame = 8;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine. Exactly one engine runs at a time.
  static Engine& Current();
  static bool HasCurrent();

  /// The loaded scene.
  Scene& ActiveScene() { return *scene_; }
  /// Replaces the loaded scene: objects marked to survive move over, the others are destroyed
  /// at once, then the new scene's objects come alive, roots in order.
  void LoadScene(std::unique_ptr<Scene> scene);

  /// Creates an object at the root of the loaded scene, or under `parent`.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Copies `original` (a template or a live object) with all its children and components;
  /// references inside the tree point into the copy. Hooks run before this returns.
  SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
  /// Destroys the object (and its children) at the end of the current frame.
  void Destroy(SceneObject& object);
  /// Removes the component at the end of the current frame.
  void Destroy(Component& component);
  /// Destroys at once, running OnDisable/OnDestroy now (teardown and tools only).
  void DestroyImmediate(SceneObject& object);

  /// Runs one frame of `frameDelta` seconds.
  void Tick(float frameDelta);

  double GameTime() const { return time_; }
  float Delta() const { return inPhysicsStep_ ? settings_.fixedStep : delta_; }
  float FixedStep() const { return settings_.fixedStep; }
  int64_t FrameCount() const { return frame_; }
  /// Physics steps run so far.
  int64_t PhysicsStepCount() const { return physicsSteps_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  bool InPhysicsStep() const { return inPhysicsStep_; }

  RoutineScheduler& Routines() { return routines_; }

  /// The system of type S, made on first use (S is constructed from Engine&).
  template <class S>
  S& System() {
    if (S* existing = FindSystem<S>()) return *existing;
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    systems_.push_back({std::type_index(typeid(S)), std::move(made)});
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    for (const auto& entry : systems_)
      if (entry.type == std::type_index(typeid(S))) return static_cast<S*>(entry.system.get());
    return nullptr;
  }

  /// State that lives as long as this engine, one T per engine (what would be a static in a
  /// single-run program: singleton registrations, id tables).
  /// Found by a number each type draws once per process, not by hashing its name: some are asked
  /// for many times a frame.
  template <class T>
  T& Local() {
    static const size_t slot = NextLocalSlot();
    if (slot >= locals_.size()) locals_.resize(slot + 1);
    std::unique_ptr<LocalBase>& held = locals_[slot];
    if (!held) held = std::make_unique<LocalHolder<T>>();
    return static_cast<LocalHolder<T>*>(held.get())->value;
  }

  // Used by scene objects and components.
  void ComponentBecameActive(Component& component);
  void ComponentCreated(Component& component);
  void ComponentRemoved(Component& component);
  /// Copies the component's enable state into its step hook entries (after OnEnable or OnDisable
  /// was called or is due).
  void StepHooksFollow(Component& component);

 private:
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
  };
  struct LocalBase {
    virtual ~LocalBase() = default;
  };
  template <class T>
  struct LocalHolder : LocalBase {
    T value{};
  };

  static size_t NextLocalSlot();
  void RunFirstFrames();
  void RunPhysicsSteps();
  /// Calls `hook` on every active component whose type overrides the step hook `kind` (0 physics
  /// step, 1 frame, 2 late frame), in creation order.
  template <class Hook>
  void ForEachActiveComponent(int kind, Hook hook);
  void CompleteDestructions();
  void DestroyNow(SceneObject& object);
  void RunDestroyHooks(SceneObject& object);
  void RemoveComponentNow(Component& component);
  void CompactRegistry();

  EngineSettings settings_;
  std::unique_ptr<Scene> scene_;
  RoutineScheduler routines_;
  std::vector<SystemEntry> systems_;
  std::vector<std::unique_ptr<LocalBase>> locals_;  // by the slot of each type

  double time_ = 0;
  float delta_ = 0;
  float timeScale_ = 1;
  double physicsBacklog_ = 0;
  int64_t frame_ = 0;
  int64_t physicsSteps_ = 0;
  bool inPhysicsStep_ = false;

  // Per step hook, the live created components that override it, in creation order; holes are null.
  // Each entry keeps whether its component is enabled, so that a pass skips the disabled ones
  // (pooled objects' components, mostly) without reading them.
  struct StepHookEntry {
    Component* component = nullptr;
    bool enabled = false;
  };
  std::vector<StepHookEntry> stepHookLists_[kStepHookListCount];
  bool stepHookListsHaveHoles_ = false;
  std::vector<Handle<Component>> firstFrameQueue_;
  std::vector<Handle<SceneObject>> pendingObjectDestroys_;
  std::vector<Handle<Component>> pendingComponentDestroys_;
  CloneMap cloneMap_;  // reused by every Instantiate
  Engine* previous_ = nullptr;
};

/// Shorthands for the running engine.
inline SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr) {
  return Engine::Current().Instantiate(original, parent);
}
inline void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }

}  // namespace engine
