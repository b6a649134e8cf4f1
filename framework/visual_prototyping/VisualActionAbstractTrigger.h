#pragma once
// A trigger is a data asset that raises OnVisualActionTriggered whenever its condition fires
// (a key going down, a timer running out). A prototyper subscribes its step to it and tells it
// when to start and stop watching.

#include <memory>

#include "framework/core/events/BoundCallback.h"
#include "framework/core/events/D_Event.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"

namespace D_Framework::VisualPrototyping {

struct VisualActionTriggerData;

/// The base of the prototyping triggers. Its event callbacks and tracking state are run-time
/// state of the asset, never authored.
class VisualActionAbstractTrigger : public engine::Asset,
                                    public std::enable_shared_from_this<VisualActionAbstractTrigger> {
 public:
  /// A callback of OnVisualActionTriggered: a receiver's operation taking nothing.
  using OnVisualActionTriggeredEventHandler = Events::BoundCallback<>;

  /// Raised each time the trigger fires.
  Events::D_Event<> OnVisualActionTriggered;

  /// Starts watching for the trigger's condition, on the framework's routine host. A trigger
  /// that already watches in the running engine keeps its one watch.
  virtual void StartTracking() = 0;
  /// Stops watching.
  virtual void Dispose() = 0;
  /// Takes what the prototyper reports after a step.
  virtual void UpdateData(const VisualActionTriggerData& data) = 0;

 protected:
  /// Raises OnVisualActionTriggered if it has callbacks. A callback may switch its prototyper
  /// to another trigger and so drop the last owner of this one: it stays alive to the raise's end.
  void InvokeVisualActionEvent() {
    if (!OnVisualActionTriggered.HasSubscribers()) return;
    const std::shared_ptr<VisualActionAbstractTrigger> keepAlive = weak_from_this().lock();
    OnVisualActionTriggered.Invoke();
  }

  /// Notes that watching began in the running engine.
  void NoteTrackingStarted() { trackingEngine_ = &engine::Engine::Current(); }
  /// Notes that watching ended.
  void NoteTrackingStopped() { trackingEngine_ = nullptr; }
  /// Whether the trigger watches in the engine that is running now (its routine lives there).
  bool TracksInRunningEngine() const {
    return trackingEngine_ && engine::Engine::HasCurrent() && &engine::Engine::Current() == trackingEngine_;
  }

 private:
  engine::Engine* trackingEngine_ = nullptr;
};

}  // namespace D_Framework::VisualPrototyping
