#pragma once
// Base of every component of which the system keeps exactly one: found through `Instance()`,
// made on demand, kept across scene loads, and gone for good once destroyed.
//
//   class LevelController : public D_Framework::Singleton<LevelController> {
//     ENGINE_COMPONENT(LevelController)
//   };
//   LevelController::Instance()->CreateLevel();

#include "framework/core/SingletonRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace D_Framework {

/// A scene singleton of the derived component class `T` (which declares ENGINE_COMPONENT(T)).
template <class T>
class Singleton : public engine::Component {
 public:
  /// The instance: nothing once one was destroyed; else the registered live one; else the first
  /// enabled `T` on an active object of the scene; else a new object named after `T` with a new `T`.
  static T* Instance() { return SingletonRegistry<T>::Lookup(); }

 protected:
  Singleton() = default;
  /// A copy starts as a fresh candidate, whatever the original's registration was.
  Singleton(const Singleton& other) : engine::Component(other) {}

  /// Registers this component and keeps its object across scene loads; when another live
  /// instance is registered, destroys this component's object instead. A component that a
  /// lookup already registered (it was found in the scene before its creation step) stays.
  void OnCreate() override {
    if (SingletonRegistry<T>::Claim(static_cast<T&>(*this))) return;
    rejected_ = true;
    engine::Engine::Current().Destroy(Object());
  }

  /// Retires the type for the rest of the run. A turned-away copy does not count: its end must
  /// not take the live instance out of reach.
  void OnDestroy() override {
    if (!rejected_) SingletonRegistry<T>::MarkDestroyed();
  }

  /// Whether the creation step turned this component away; derived creation steps stop then.
  bool WasRejected() const { return rejected_; }

 private:
  bool rejected_ = false;
};

}  // namespace D_Framework
