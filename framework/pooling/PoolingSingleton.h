#pragma once
// A pool component that is also a scene singleton: found through `Instance()` like any singleton,
// but retired as soon as it is disabled, and building its pools even when turned away.

#include "framework/core/SingletonRegistry.h"
#include "framework/pooling/PoolingObjectBase.h"
#include "platform/core/Engine.h"

namespace D_Framework {

/// The pool singleton of the derived class `T` (which declares ENGINE_COMPONENT(T)).
template <class T>
class PoolingSingleton : public PoolingObjectBase {
 public:
  /// The instance: nothing once one was disabled; else the registered live one; else the first
  /// enabled `T` on an active object of the scene; else a new object named after `T` with a new `T`.
  static T* Instance() { return SingletonRegistry<T>::Lookup(); }

 protected:
  PoolingSingleton() = default;
  /// A copy starts as a fresh candidate, whatever the original's registration was.
  PoolingSingleton(const PoolingSingleton& other) : PoolingObjectBase(other) {}

  /// Registers this component and keeps its object across scene loads, or, when another live
  /// instance is registered, destroys this component's object; then builds the pools in both
  /// cases (a turned-away copy builds them under their parents all the same).
  void OnCreate() override {
    if (!SingletonRegistry<T>::Claim(static_cast<T&>(*this))) {
      rejected_ = true;
      engine::Engine::Current().Destroy(Object());
    }
    PoolingObjectBase::OnCreate();
  }

  /// Retires the type for the rest of the run, even if the component is enabled again. A
  /// turned-away copy does not count: its end must not take the live pools out of reach.
  void OnDisable() override {
    if (!rejected_) SingletonRegistry<T>::MarkDestroyed();
  }

  /// Whether the creation step turned this component away.
  bool WasRejected() const { return rejected_; }

 private:
  bool rejected_ = false;
};

}  // namespace D_Framework
