/*
 * Runs the life of scene objects and components inside a frame loop. A component entering an
 * active tree is created, enabled and queued for its first frame, and the step hooks it overrides
 * get entries in per-hook lists that Tick walks. Destroy requests only queue handles, and Tick
 * carries them out after the last hooks, then closes the holes left in the lists. Hooks may
 * create, disable or destroy objects at any moment, so loops go by index, flags are set before the
 * hook they guard, and queues hold handles that read as null once their target is gone.
 */
#include "platform/core/Engine.h"

#include <atomic>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
// The engine built last; each engine remembers the one before it in `previous_` and puts it back
// when destroyed, so nested engines must end in reverse order.
Engine* g_current = nullptr;

// Copies the object tree below `original` (names, flags, layers, local poses, components),
// recording every original -> copy pair for reference remapping.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, CloneMap& map) {
  auto copy = SceneObject::CreateDetached(original.Name());
  copy->ReserveLike(original);
  copy->SetActive(original.ActiveSelf());
  copy->SetLayer(original.Layer());
  Transform& t = copy->GetTransform();
  const Transform& o = original.GetTransform();
  t.SetLocalPosition(o.LocalPosition());
  t.SetLocalRotation(o.LocalRotation());
  t.SetLocalScale(o.LocalScale());
  map.Add(original.Slot(), copy->Slot());
  for (const auto& component : original.Components()) {
    Component& made = copy->Attach(component->Clone());
    map.Add(component->Slot(), made.Slot());
  }
  for (const auto& child : original.Children()) copy->AddChild(CloneTree(*child, map));
  return copy;
}

// Runs as a second pass because a component may refer to an object that CloneTree copies later;
// only once the whole tree is copied does the map hold every pair.
void RemapTree(SceneObject& object, const CloneMap& map) {
  for (const auto& component : object.Components()) component->RemapReferences(map);
  for (const auto& child : object.Children()) RemapTree(*child, map);
}

}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), previous_(g_current) {
  // A step of zero or less would leave the loop in RunPhysicsSteps always due, running up to the
  // cap every frame.
  if (settings_.fixedStep <= 0) settings_.fixedStep = 0.02f;
  // A cap of 0 would drop the backlog before the first step, and a negative one would never equal
  // the step count, leaving the loop without a cap.
  if (settings_.maxPhysicsStepsPerFrame < 1) settings_.maxPhysicsStepsPerFrame = 1;
  g_current = this;
  scene_ = std::make_unique<Scene>("Scene");
  scene_->loaded_ = true;
  for (std::vector<StepHookEntry>& list : stepHookLists_) list.reserve(1024);
  firstFrameQueue_.reserve(256);
  pendingObjectDestroys_.reserve(64);
  pendingComponentDestroys_.reserve(16);
}

Engine::~Engine() {
  // Tear the scene down with its hooks while every system still exists. Hooks that create
  // objects during teardown get a few more passes, then the rest is dropped without hooks.
  for (int pass = 0; pass < 8 && !scene_->roots_.empty(); ++pass) {
    while (!scene_->roots_.empty()) DestroyNow(*scene_->roots_.front());
  }
  scene_->roots_.clear();
  // Routines stop before the systems go. Systems then go newest first: one whose constructor asked
  // for another was stored after it, so it is destroyed before the one it uses.
  routines_.StopEverything();
  while (!systems_.empty()) systems_.pop_back();
  locals_.clear();
  g_current = previous_;
}

// Numbers are shared by all engines in the process, so an engine's `locals_` can have empty places
// for types that it never asked for.
size_t Engine::NextLocalSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::LoadScene(std::unique_ptr<Scene> scene) {
  std::vector<std::unique_ptr<SceneObject>> survivors;
  // Only roots are checked for the survival mark; a marked child goes with its root. After an
  // erase the next root has moved into place `i`, so `i` stays.
  for (size_t i = 0; i < scene_->roots_.size();) {
    if (scene_->roots_[i]->survivesSceneLoad_) {
      survivors.push_back(std::move(scene_->roots_[i]));
      scene_->roots_.erase(scene_->roots_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  while (!scene_->roots_.empty()) DestroyNow(*scene_->roots_.front());

  // Survivors go first and keep their state; no hook runs for them again.
  std::vector<std::unique_ptr<SceneObject>> arriving = std::move(scene->roots_);
  scene->roots_.clear();
  scene_ = std::move(scene);
  for (auto& survivor : survivors) {
    survivor->SetSceneRecursive(scene_.get());
    scene_->roots_.push_back(std::move(survivor));
  }
  scene_->loaded_ = true;
  // Roots are added one at a time after the new scene is current and marked loaded, so hooks that
  // run here already find it through ActiveScene().
  for (auto& root : arriving) scene_->AddRoot(std::move(root));
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
  return scene_->CreateObject(std::move(name), parent);
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
  // The map is done with before the copy joins the scene, whose hooks may instantiate again.
  cloneMap_.Clear();
  std::unique_ptr<SceneObject> copy = CloneTree(original, cloneMap_);
  RemapTree(*copy, cloneMap_);
  if (parent) return parent->Object().AddChild(std::move(copy));
  return scene_->AddRoot(std::move(copy));
}

// The object stays alive and keeps running until the end of the frame. The flag makes repeated
// calls harmless, and if the object goes earlier, for example with its parent, the queued handle
// reads as null and is skipped.
void Engine::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingObjectDestroys_.push_back(object.GetHandle());
}

void Engine::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  pendingComponentDestroys_.push_back(Handle<Component>(&component));
}

void Engine::DestroyImmediate(SceneObject& object) { DestroyNow(object); }

// Each flag is set before its hook, so a hook that leads back here cannot run the same step twice.
// The enable conditions are read after OnCreate, which may itself have disabled or destroyed the
// component. Enabling again later repeats OnEnable but never OnCreate.
void Engine::ComponentBecameActive(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    ComponentCreated(c);
    c.OnCreate();
  }
  if (c.enabled_ && !c.enableCalled_ && !c.destroyPending_ && c.object_->ActiveInHierarchy()) {
    c.enableCalled_ = true;
    StepHooksFollow(c);
    if (!c.firstFrameDone_ && !c.firstFrameQueued_) {
      c.firstFrameQueued_ = true;
      firstFrameQueue_.push_back(Handle<Component>(&c));
    }
    c.OnEnable();
  }
}

// Bit `kind` of the mask stands for list `kind`: a mask of 5 (binary 101) enters lists 0 and 2,
// physics step and late frame. The component remembers its place in each list, so later changes
// need no search.
void Engine::ComponentCreated(Component& c) {
  const unsigned hooks = c.OverriddenStepHooks();
  for (int kind = 0; kind < kStepHookListCount; ++kind) {
    if (!(hooks & (1u << kind))) continue;
    c.stepHookIndex_[kind] = static_cast<int>(stepHookLists_[kind].size());
    stepHookLists_[kind].push_back({&c, c.enableCalled_});
  }
}

void Engine::StepHooksFollow(Component& c) {
  for (int kind = 0; kind < kStepHookListCount; ++kind) {
    std::vector<StepHookEntry>& list = stepHookLists_[kind];
    const int index = c.stepHookIndex_[kind];
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[index].component == &c)
      list[index].enabled = c.enableCalled_;
  }
}

// Blanks the entry instead of erasing it, because a pass may be walking the list and the stored
// indices of later components must stay right. CompactRegistry closes the hole at the end of the
// frame.
void Engine::ComponentRemoved(Component& c) {
  for (int kind = 0; kind < kStepHookListCount; ++kind) {
    std::vector<StepHookEntry>& list = stepHookLists_[kind];
    const int index = c.stepHookIndex_[kind];
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[index].component == &c) {
      list[index] = {};
      stepHookListsHaveHoles_ = true;
    }
    c.stepHookIndex_[kind] = -1;
  }
}

// Moves live entries down in order and updates their stored indices: with [A, hole, B], B goes
// from index 2 to 1. It must not run during a pass over a list, which would then skip or repeat
// components.
void Engine::CompactRegistry() {
  if (!stepHookListsHaveHoles_) return;
  for (int kind = 0; kind < kStepHookListCount; ++kind) {
    std::vector<StepHookEntry>& list = stepHookLists_[kind];
    size_t out = 0;
    for (const StepHookEntry& entry : list) {
      if (!entry.component) continue;
      entry.component->stepHookIndex_[kind] = static_cast<int>(out);
      list[out++] = entry;
    }
    list.resize(out);
  }
  stepHookListsHaveHoles_ = false;
}

// Entries are read by index because a hook may add components and make the vector reallocate. The
// cached flag is tested first, so disabled components are passed over without touching their
// memory; the component's own flag has the last word.
template <class Hook>
void Engine::ForEachActiveComponent(int kind, Hook hook) {
  // Components created during the pass join the next one.
  const std::vector<StepHookEntry>& list = stepHookLists_[kind];
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (!list[i].enabled) continue;
    Component* c = list[i].component;
    if (c && c->enableCalled_) hook(*c);
  }
}

// The size is read again each round, so components enabled by an OnFirstFrame get theirs in the
// same pass. One disabled before its turn only loses its queued mark, and enabling it again queues
// it anew.
void Engine::RunFirstFrames() {
  for (size_t i = 0; i < firstFrameQueue_.size(); ++i) {
    Component* c = firstFrameQueue_[i].Get();
    if (!c) continue;
    c->firstFrameQueued_ = false;
    if (c->enableCalled_ && !c->firstFrameDone_) {
      c->firstFrameDone_ = true;
      c->OnFirstFrame();
    }
  }
  firstFrameQueue_.clear();
}

// Time is saved up until it fills whole steps: a delta of 0.05 with a step of 0.02 runs two steps
// and carries about 0.01 over. With a cap of 8, a delta of 0.2 runs eight steps and drops the
// remaining 0.04.
void Engine::RunPhysicsSteps() {
  physicsBacklog_ += delta_;
  const double step = settings_.fixedStep;
  int steps = 0;
  // The slack keeps 0.02 + 0.02 + ... from missing a step by rounding.
  while (physicsBacklog_ + 1e-7 >= step) {
    if (steps == settings_.maxPhysicsStepsPerFrame) {
      physicsBacklog_ = 0;
      break;
    }
    physicsBacklog_ -= step;
    ++steps;
    // While this is set, Delta() returns the fixed step instead of the frame's delta.
    inPhysicsStep_ = true;
    ForEachActiveComponent(kPhysicsStepList, [](Component& c) { c.OnPhysicsStep(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PhysicsStep(settings_.fixedStep);
    ++physicsSteps_;
    routines_.ResumePhysicsStepWaiters();
    inPhysicsStep_ = false;
  }
  // The slack can start a step slightly early and leave the backlog just below zero.
  if (physicsBacklog_ < 0) physicsBacklog_ = 0;
}

void Engine::Tick(float frameDelta) {
  if (!(frameDelta >= 0)) frameDelta = 0;  // also rejects NaN
  // At a time scale of 0 the frame hooks still run, with a delta of 0, but no physics step comes
  // due.
  delta_ = frameDelta * timeScale_;
  time_ += delta_;
  ++frame_;
  routines_.SetClock(time_, frame_);

  // Systems are walked by index because a hook may make a new one through System(), which can
  // reallocate the vector; the newcomer joins the walk in progress.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->BeginFrame();
  RunFirstFrames();
  RunPhysicsSteps();
  ForEachActiveComponent(kFrameList, [](Component& c) { c.OnFrame(); });
  routines_.ResumeFrameWaiters(frame_);
  routines_.ResumeTimeWaiters(time_, frame_);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Update(delta_);
  ForEachActiveComponent(kLateFrameList, [](Component& c) { c.OnLateFrame(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Draw();
  routines_.ResumeEndOfFrameWaiters();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndFrame();
  CompleteDestructions();
  CompactRegistry();
}

void Engine::CompleteDestructions() {
  // Destructions requested by OnDestroy hooks complete in the same pass.
  for (int pass = 0; pass < 16; ++pass) {
    if (pendingObjectDestroys_.empty() && pendingComponentDestroys_.empty()) return;
    for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i) {
      if (Component* c = pendingComponentDestroys_[i].Get()) RemoveComponentNow(*c);
    }
    pendingComponentDestroys_.clear();
    for (size_t i = 0; i < pendingObjectDestroys_.size(); ++i) {
      if (SceneObject* o = pendingObjectDestroys_[i].Get()) DestroyNow(*o);
    }
    pendingObjectDestroys_.clear();
  }
}

// A parent's components get OnDestroy before those of its children. Components that were never
// created get no OnDestroy, but their routines are stopped all the same.
void Engine::RunDestroyHooks(SceneObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    routines_.StopAll(c);
    if (c.created_) {
      c.created_ = false;
      c.OnDestroy();
      ComponentRemoved(c);
    }
  }
  for (size_t i = 0; i < object.children_.size(); ++i) RunDestroyHooks(*object.children_[i]);
}

// `dying_` stops a hook from destroying the same object again halfway through. The active state is
// read before that mark is set, and deactivation hooks run across the tree before any OnDestroy.
// Systems are told while the object still exists, and only about the top of the tree, not each
// child.
void Engine::DestroyNow(SceneObject& object) {
  if (object.dying_) return;
  bool wasActive = object.ActiveInHierarchy();
  object.dying_ = true;
  if (wasActive) object.RunDeactivationHooks();
  RunDestroyHooks(object);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->ObjectDestroyed(object);

  std::unique_ptr<SceneObject> owned;
  if (SceneObject* parent = object.parent_) {
    auto& siblings = parent->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == &object) {
        owned = std::move(*it);
        siblings.erase(it);
        SceneObject::StructureChanged();
        break;
      }
  } else if (object.scene_) {
    owned = object.scene_->DetachRoot(object);
  }
  // `owned` going out of scope frees the tree; a detached object is its owner's to free.
}

// Follows the same order as for a whole object: disable, stop routines, OnDestroy, leave the hook
// lists. Erasing the owning pointer frees the component, so `c` must not be used after that.
void Engine::RemoveComponentNow(Component& c) {
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    StepHooksFollow(c);
    c.OnDisable();
  }
  routines_.StopAll(c);
  if (c.created_) {
    c.created_ = false;
    c.OnDestroy();
    ComponentRemoved(c);
  }
  auto& list = c.object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      list.erase(it);
      SceneObject::StructureChanged();
      break;
    }
}

}  // namespace engine
