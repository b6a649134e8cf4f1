#pragma once
// The registration behind every scene singleton: which component of a type is the instance, and
// whether the type has been retired for the rest of the run. Kept per engine, so a new engine
// (a new run, a new test) starts with nothing registered.

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace D_Framework {

/// Registration and lookup of the one component of type `T` that the system keeps.
template <class T>
class SingletonRegistry {
 public:
  /// Set once a registered singleton of `T` went away; never cleared within a run.
  static bool IsDestroyed() { return HasEngine() && State().isDestroyed; }
  /// Retires the type: from now on `Lookup` gives nothing.
  static void MarkDestroyed() {
    if (HasEngine()) State().isDestroyed = true;
  }

  /// The live registered instance, or nullptr.
  static T* Registered() { return HasEngine() ? State().instance.Get() : nullptr; }
  /// Makes `candidate` the instance and keeps its object across scene loads, unless another live
  /// instance is registered: then returns false and changes nothing. A candidate that a lookup
  /// registered already (found in the scene before its creation step) keeps its registration.
  static bool Claim(T& candidate) {
    T* registered = Registered();
    if (registered != nullptr && registered != &candidate) return false;
    State().instance = engine::Handle<T>(&candidate);
    candidate.Object().SetSurvivesSceneLoad();
    return true;
  }

  /// Nothing once retired; else the live registered one; else the first enabled one on an
  /// active object of the loaded scene; else a new object named after `T` carrying a new `T`.
  static T* Lookup() {
    if (!HasEngine() || State().isDestroyed) return nullptr;
    if (T* live = State().instance.Get()) return live;
    engine::Engine& running = engine::Engine::Current();
    T* found = running.ActiveScene().template FindFirstActive<T>();
    if (!found) {
      engine::SceneObject& object = running.CreateObject(std::string(T::StaticTypeName()));
      found = &object.AddComponent<T>();  // its creation step registers it already
    }
    State().instance = engine::Handle<T>(found);
    return found;
  }

 private:
  struct Registration {
    bool isDestroyed = false;
    engine::Handle<T> instance;
  };

  static bool HasEngine() { return engine::Engine::HasCurrent(); }
  static Registration& State() { return engine::Engine::Current().Local<Registration>(); }
};

}  // namespace D_Framework
