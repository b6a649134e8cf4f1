/*
 * Shows one of three looks on a ball, plain trail, smoke or fire, by comparing a level with two
 * authored thresholds.
 */
#include "game/kicking/BallTrailController.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace {
void SetActive(const engine::ObjectRef& object, bool active) {
  if (engine::SceneObject* found = object.Get()) found->SetActive(active);
}
}  // namespace

void BallTrailController::OnCreate() {
  tr = GetComponent<engine::TrailRenderer>();
  if (!tr)
    engine::Log::Error(
        engine::Format("BallTrailController on \"{0}\": the object has no TrailRenderer", Object().Path()));
  SetActive(fireParticleSystemParent, false);
}

void BallTrailController::SetTrailColour(int32_t level) {
  const bool smokes = level >= smokeTrailLevelRequirement;
  // Fire needs both levels: with the defaults 5 and 8, level 6 smokes and level 8 burns with the
  // smoke parent switched off.
  const bool burns = smokes && level >= fireTrailLevelRequirement;
  if (engine::TrailRenderer* trail = tr.Get()) trail->SetEnabled(!smokes);
  SetActive(smokeParticleSystemParent, smokes && !burns);
  SetActive(fireParticleSystemParent, burns);
}
