/*
 * Keeps one counter per kind of opponent action and passes each action on to listeners.
 */
#include "game/opponents/OpponentActions.h"

const char* OpponentActionName(OpponentAction action) {
  switch (action) {
    case OpponentAction::Knocked:
      return "Knocked";
    case OpponentAction::GetUp:
      return "GetUp";
    case OpponentAction::Stagger:
      return "Stagger";
    case OpponentAction::Ragdoll:
      return "Ragdoll";
  }
  // Reached only by a value outside the four enumerators.
  return "?";
}

void OpponentActions::Record(OpponentAction action, const engine::SceneObject& character) {
  switch (action) {
    case OpponentAction::Knocked:
      ++knockDowns;
      break;
    case OpponentAction::GetUp:
      ++getUps;
      break;
    case OpponentAction::Stagger:
      ++staggers;
      break;
    case OpponentAction::Ragdoll:
      ++ragdolls;
      break;
  }
  // The counter has already gone up, so a listener reading the record finds this action included.
  if (OnAction.HasSubscribers()) OnAction.Invoke(action, character);
}
