/*
 * Ties one relay to the source chosen by relayedEvent while it is enabled, and funnels whatever
 * arrives into Raise. Kicks and misses come from the current KickEvents, purchases and won levels
 * from the event bus.
 */
#include "game/ui/GameEventRelay.h"

#include "framework/core/events/EventController.h"
#include "game/kicking/KickEvents.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

void GameEventRelay::OnEnable() { Listen(true); }
void GameEventRelay::OnDisable() { Listen(false); }

// The source is chosen again on each call, so relayedEvent must not change while the relay is
// enabled. Switched from Kick to Miss, disabling would unsubscribe from OnMiss and leave the
// OnKick callback subscribed.
void GameEventRelay::Listen(bool on) {
  auto bus = [&](ObservedEventType type) {
    // Bound afresh each time: removal finds the handler by its receiver and operation.
    const D_EventHandler handler = D_EventHandler::Bind<&GameEventRelay::Raise>(*this);
    if (on)
      EventController::AddListener(type, handler);
    else
      EventController::RemoveListener(type, handler);
  };
  KickEvents& kicks = KickEvents::Current();
  switch (relayedEvent) {
    case RelayedGameEvent::Kick: {
      const auto callback = StatCallback<KickKind, const engine::SceneObject&>::Bind<&GameEventRelay::OnKick>(*this);
      if (on)
        kicks.OnKick.Subscribe(callback);
      else
        kicks.OnKick.Unsubscribe(callback);
      break;
    }
    case RelayedGameEvent::Miss: {
      const auto callback = StatCallback<const engine::SceneObject&>::Bind<&GameEventRelay::OnMiss>(*this);
      if (on)
        kicks.OnMiss.Subscribe(callback);
      else
        kicks.OnMiss.Unsubscribe(callback);
      break;
    }
    case RelayedGameEvent::UpgradeBought:
      bus(ObservedEventType::UpgradeBought);
      break;
    case RelayedGameEvent::LevelWon:
      bus(ObservedEventType::LevelWon);
      break;
  }
}
