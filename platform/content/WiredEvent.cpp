/*
 * Runs the calls a designer authored on an event, then the callbacks that code attached. Each call
 * is resolved when it runs: its target comes from a scene path or a stored handle, and the
 * object's first component that the operation accepts receives it. A call that cannot be resolved
 * logs an error and returns, so the next one still gets its turn.
 */
#include "platform/content/WiredEvent.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

struct CallObserverSlot {
  WiredEvent::CallObserver observer;
};

// Dereferences the operation, so Run must rule out a null one before it asks for a label.
std::string CallLabel(const WiredCall& call) {
  return "Wired call " + call.operation->componentType + "." + call.operation->name;
}

}  // namespace

void WiredEvent::SetCallObserver(CallObserver observer) {
  if (Engine::HasCurrent()) Engine::Current().Local<CallObserverSlot>().observer = std::move(observer);
}

void WiredEvent::Invoke() const {
  // Indexes, not iterators: a call may add listeners or calls to this very event.
  for (size_t i = 0; i < calls_.size(); ++i) Run(calls_[i]);
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i]) listeners_[i]();
}

void WiredEvent::Run(const WiredCall& call) {
  if (!call.operation || !call.operation->invoke) {
    Log::Error("Wired call without an operation skipped");
    return;
  }
  SceneObject* object = nullptr;
  if (!call.scenePath.empty()) {
    if (Engine::HasCurrent()) object = Engine::Current().ActiveScene().Find(call.scenePath);
    if (!object) {
      Log::Error(CallLabel(call) + ": no object \"" + call.scenePath + "\" in the scene");
      return;
    }
  } else {
    object = call.target.Get();
    if (!object) {
      Log::Error(CallLabel(call) +
                 (call.target.IsEmpty() ? ": the call has no target object" : ": the target object is gone"));
      return;
    }
  }
  for (const auto& component : object->Components()) {
    if (call.operation->accepts(*component)) {
      // The observer is told before the operation runs. Without a current engine the operation
      // still runs, just unobserved.
      if (Engine::HasCurrent())
        if (const CallObserver& observer = Engine::Current().Local<CallObserverSlot>().observer)
          observer(call, *component);
      call.operation->invoke(*component, call.argument);
      return;
    }
  }
  Log::Error(CallLabel(call) + ": object \"" + object->Path() + "\" has no " + call.operation->componentType);
}

}  // namespace engine
