#include "framework/core/events/EventController.h"

#include <iterator>

#include "platform/core/Handle.h"

namespace D_Framework::Events {

// Claims the snapshot buffer of one nesting depth and gives it back when the dispatch ends,
// also when a handler throws; a bus destroyed by one of its handlers is not touched again.
struct EventController::DispatchScope {
  explicit DispatchScope(EventController& bus) : bus(&bus), alive(&bus), depth(bus.dispatchDepth_++) {
    if (depth == bus.dispatchSnapshots_.size()) bus.dispatchSnapshots_.emplace_back();
  }
  ~DispatchScope() {
    if (!alive.Get()) return;
    bus->dispatchSnapshots_[depth].clear();
    --bus->dispatchDepth_;
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

  std::vector<D_EventHandler>& Snapshot() const { return bus->dispatchSnapshots_[depth]; }

  EventController* bus;
  engine::Handle<EventController> alive;
  std::size_t depth;
};

void EventController::AddListener(ObservedEventType observedEventType, D_EventHandler callback) {
  if (EventController* bus = Instance()) bus->listeners[observedEventType].push_back(callback);
}

void EventController::RemoveListener(ObservedEventType observedEventType, D_EventHandler callback) {
  // Only a registered bus can hold handlers; looking one up here would make a new bus when a
  // listener leaves during teardown.
  EventController* bus = SingletonRegistry<EventController>::Registered();
  if (!bus) return;
  auto stored = bus->listeners.find(observedEventType);
  if (stored == bus->listeners.end()) return;
  std::vector<D_EventHandler>& handlers = stored->second;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (*it == callback) {
      handlers.erase(std::next(it).base());
      return;
    }
  }
}

void EventController::TriggerEvent(ObservedEventType observedEventType, const EventPayload& param) {
  if (EventController* bus = Instance()) bus->Dispatch(observedEventType, param);
}

const std::vector<D_EventHandler>* EventController::FindListeners(ObservedEventType observedEventType) const {
  auto stored = listeners.find(observedEventType);
  return stored == listeners.end() ? nullptr : &stored->second;
}

void EventController::Dispatch(ObservedEventType observedEventType, const EventPayload& param) {
  auto stored = listeners.find(observedEventType);
  if (stored == listeners.end() || stored->second.empty()) return;
  DispatchScope scope(*this);
  scope.Snapshot().assign(stored->second.begin(), stored->second.end());
  for (std::size_t i = 0; i < scope.Snapshot().size(); ++i) {
    // Copied out: a nested raise may grow the buffer list while this handler runs.
    const D_EventHandler handler = scope.Snapshot()[i];
    handler(param);
    if (!scope.alive.Get()) return;
  }
}

}  // namespace D_Framework::Events
