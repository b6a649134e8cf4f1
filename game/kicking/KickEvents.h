#pragma once
// The kicks and misses of the running engine, raised as they happen so that the runner's trace
// can follow each ball. Kept per engine, so each run or test has its own subscribers.

#include <cstdint>

#include "game/progress/StatEvent.h"
#include "platform/core/Engine.h"

namespace engine {
class SceneObject;
}

/// How a kicker played a ball.
enum class KickKind : uint8_t { FootPass, HeadPass, Shot };

/// The name of `kind` as the trace writes it: "foot pass", "head pass", "shot".
const char* KickKindName(KickKind kind);

/// The live kick and miss events of the running engine.
struct KickEvents {
  /// Raised after a kicker's decision volume played a ball, with the volume's object.
  StatEvent<KickKind, const engine::SceneObject&> OnKick;
  /// Raised when a ball's shot ended without a goal, with the ball's object.
  StatEvent<const engine::SceneObject&> OnMiss;

  /// Raises OnKick when an engine runs and anyone listens (a kicker tested on its own has none).
  static void AnnounceKick(KickKind kind, const engine::SceneObject& kicker);
  /// Raises OnMiss when an engine runs and anyone listens.
  static void AnnounceMiss(const engine::SceneObject& ball);

  /// The events of the running engine.
  static KickEvents& Current() { return engine::Engine::Current().Local<KickEvents>(); }
};
