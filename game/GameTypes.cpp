/*
 * Hands one registry to the framework effects, then to the game's modules, and last to the
 * playability checks. A new module gets its types into the registry by adding its call here.
 */
#include "game/GameTypes.h"

#include "framework/effects/EffectsTypes.h"
#include "game/GameContentChecks.h"
#include "game/kicking/KickingTypes.h"
#include "game/level/LevelFlowTypes.h"
#include "game/opponents/OpponentTypes.h"
#include "game/progress/ProgressTypes.h"
#include "game/ui/UiTypes.h"

void RegisterGameTypes(engine::TypeRegistry& types) {
  D_Framework::RegisterEffectsTypes(types);  // framework effects the game's content places
  RegisterProgressTypes(types);
  RegisterLevelFlowTypes(types);
  RegisterUiTypes(types);
  RegisterKickingTypes(types);
  RegisterOpponentTypes(types);
  RegisterGameContentChecks(types);
}
