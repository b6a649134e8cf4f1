#pragma once
// The global event bus: handlers kept per event type, called in order of addition with the
// event's payload. Everything about the course of a level travels over it.
//
//   EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&Hud::OnWon>(*this));
//   EventController::TriggerEvent(ObservedEventType::LevelProgressChanged, LevelProgressChangedData{3, 10});

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/events/D_EventHandler.h"
#include "framework/core/events/EventPayload.h"
#include "framework/core/events/ObservedEventType.h"

namespace D_Framework::Events {

/// The bus singleton. The static operations act on the bus that `Instance()` gives (a removal
/// only on one already live) and do nothing once it has been destroyed (only while the scene is
/// torn down).
class EventController : public Singleton<EventController> {
  ENGINE_COMPONENT(EventController)

  EventController() = default;
  /// Handler lists are run-time state: a copy starts with none.
  EventController(const EventController& other) : Singleton(other) {}

  /// Appends `callback` to the handlers of `observedEventType`; the same handler may be added
  /// more than once and then runs once per addition.
  static void AddListener(ObservedEventType observedEventType, D_EventHandler callback);
  /// Removes the last occurrence of `callback` (same receiver and operation), if any. A type that
  /// never had a handler is left without a list; without a live bus it does nothing and makes none.
  static void RemoveListener(ObservedEventType observedEventType, D_EventHandler callback);
  /// Calls the handlers of `observedEventType` as the list stood now, in order, each with
  /// `param`; handlers added or removed meanwhile take effect from the next raise. Handlers of a
  /// destroyed component are skipped.
  static void TriggerEvent(ObservedEventType observedEventType, const EventPayload& param = {});

  /// The handler list stored for the type, or nullptr when none was ever stored.
  const std::vector<D_EventHandler>* FindListeners(ObservedEventType observedEventType) const;

 private:
  struct DispatchScope;

  void Dispatch(ObservedEventType observedEventType, const EventPayload& param);

  std::unordered_map<ObservedEventType, std::vector<D_EventHandler>> listeners;
  // The handlers being called, one buffer per nesting depth of dispatches, reused across raises
  // so that a warm bus allocates nothing to raise an event.
  std::vector<std::vector<D_EventHandler>> dispatchSnapshots_;
  std::size_t dispatchDepth_ = 0;
};

}  // namespace D_Framework::Events
