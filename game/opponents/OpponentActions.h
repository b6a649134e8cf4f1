#pragma once
// What the opponents of the running engine have done: knock-downs, get-ups, staggers and
// ragdolls, counted for the runner's tools and raised as they happen for the trace. Kept per
// engine, so each run or test starts at 0.

#include <cstdint>

#include "game/progress/StatEvent.h"
#include "platform/core/Engine.h"

namespace engine {
class SceneObject;
}

/// The things an opponent does that a designer follows in a run.
enum class OpponentAction : uint8_t { Knocked, GetUp, Stagger, Ragdoll };

/// The name of `action` as the trace writes it (the animation trigger's name, or "Ragdoll").
const char* OpponentActionName(OpponentAction action);

/// Counts and the live event of the running engine's opponents.
struct OpponentActions {
  /// Goalkeeper knock-downs.
  int32_t knockDowns = 0;
  /// Goalkeepers getting up after a knock-down.
  int32_t getUps = 0;
  /// Defender staggers.
  int32_t staggers = 0;
  /// Ragdoll starts (every qualifying contact starts it again).
  int32_t ragdolls = 0;

  /// Raised after each action with the character's object.
  StatEvent<OpponentAction, const engine::SceneObject&> OnAction;

  /// Counts `action` of `character` and raises OnAction when anyone listens.
  void Record(OpponentAction action, const engine::SceneObject& character);

  /// The record of the running engine.
  static OpponentActions& Current() { return engine::Engine::Current().Local<OpponentActions>(); }
};
