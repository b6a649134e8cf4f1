#pragma once
// Lets designers react to game events that have no wired event of their own: a relay listens
// to one event (a kick, a miss, a purchase, a won level) while it is enabled and runs its wired
// calls each time, such as a sound of the AudioController.

#include <cstdint>

#include "platform/content/WiredEvent.h"
#include "platform/core/Component.h"

namespace engine {
class SceneObject;
}
enum class KickKind : uint8_t;

/// The events a relay can listen to.
enum class RelayedGameEvent : uint8_t {
  Kick,           ///< a kicker passed or shot a ball
  Miss,           ///< a shot ended without a goal
  UpgradeBought,  ///< a stat upgrade was bought
  LevelWon,       ///< the level's requirement was met
};

class GameEventRelay : public engine::Component {
  ENGINE_COMPONENT(GameEventRelay)

  GameEventRelay() = default;
  /// Copies the authored fields; the copy listens once enabled.
  GameEventRelay(const GameEventRelay& other)
      : Component(other), relayedEvent(other.relayedEvent), OnRaised(other.OnRaised) {}

  /// Authored: the event listened to.
  RelayedGameEvent relayedEvent = RelayedGameEvent::Kick;
  /// Authored: what runs each time the event is raised.
  engine::WiredEvent OnRaised;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Raise() { OnRaised.Invoke(); }
  void OnKick(KickKind, const engine::SceneObject&) { Raise(); }
  void OnMiss(const engine::SceneObject&) { Raise(); }
  void Listen(bool on);
};
