#pragma once
// The ball's trail look by Force level: a plain trail, then smoke, then fire.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TrailRenderer.h"

/// Switches between the trail renderer and the smoke and fire effects of the ball it is on.
class BallTrailController : public engine::Component {
  ENGINE_COMPONENT(BallTrailController)

  BallTrailController() = default;
  /// Copies the authored fields only; the copy looks up its own trail.
  BallTrailController(const BallTrailController& other)
      : Component(other),
        fireParticleSystemParent(other.fireParticleSystemParent),
        smokeParticleSystemParent(other.smokeParticleSystemParent),
        fireTrailLevelRequirement(other.fireTrailLevelRequirement),
        smokeTrailLevelRequirement(other.smokeTrailLevelRequirement) {}

  /// Authored: parent object of the fire effect.
  engine::ObjectRef fireParticleSystemParent;
  /// Authored: parent object of the smoke effect.
  engine::ObjectRef smokeParticleSystemParent;
  /// Authored: Force level from which the ball burns (counted only from the smoke level on).
  int32_t fireTrailLevelRequirement = 8;
  /// Authored: Force level from which the ball smokes instead of showing the plain trail.
  int32_t smokeTrailLevelRequirement = 5;

  /// Shows the look of Force level `level`: the plain trail below the smoke level, smoke from
  /// it, fire from the fire level (once at the smoke level too).
  void SetTrailColour(int32_t level);

  /// The ball's trail renderer, looked up on creation (nullptr when there is none).
  engine::TrailRenderer* Trail() const { return tr.Get(); }

 protected:
  /// Looks up the trail renderer and puts the fire out.
  void OnCreate() override;

 private:
  engine::Handle<engine::TrailRenderer> tr;
};
