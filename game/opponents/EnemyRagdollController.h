#pragma once
// Turns a character into a ragdoll: every ball contact its reporters (GoalkeeperBallCollider)
// see raises onHitDetected, and from an authored force upgrade level on, the contact also
// switches the animation off and throws every physics body of the character with one impulse.

#include <cstdint>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/content/WiredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

struct UpgradeData;

/// On the character's root; its bodies (kinematic until the ragdoll starts) and their contact
/// reporters sit on the root or below it.
class EnemyRagdollController : public engine::Component {
  ENGINE_COMPONENT(EnemyRagdollController)

  EnemyRagdollController() = default;
  /// Copies the authored fields (the wired calls, not listeners added by code).
  EnemyRagdollController(const EnemyRagdollController& other)
      : Component(other),
        ragdollEnableContactLevel(other.ragdollEnableContactLevel),
        ragdollImpactForce(other.ragdollImpactForce),
        onRagdollEnabled(other.onRagdollEnabled),
        onHitDetected(other.onHitDetected) {}

  /// Authored: the force upgrade level from which a contact makes the ragdoll.
  int32_t ragdollEnableContactLevel = 10;
  /// Authored: the world-space impulse every body gets when the ragdoll starts.
  engine::Vector3 ragdollImpactForce{0, 0, 0};
  /// Authored: the designer's reactions after the ragdoll has started.
  engine::WiredEvent onRagdollEnabled;
  /// Authored: the designer's reactions to every ball contact.
  engine::WiredEvent onHitDetected;

  /// The animation controller found on creation, or nullptr.
  engine::Animator* RagdollAnimator() const { return animator.Get(); }
  /// The bodies found on creation, in the order they get the impulse.
  const std::vector<engine::Handle<engine::Rigidbody>>& Bodies() const { return rbs; }
  /// The force upgrade level last announced (0 before the first announcement).
  int32_t CurrentForceLevel() const { return currentForceLevel; }

 protected:
  /// Collects the bodies, looks up the animation controller, listens to the contact reporters.
  void OnCreate() override;
  /// Listens to the force level.
  void OnEnable() override;
  /// Stops listening, unless the stats are already gone.
  void OnDisable() override;

 private:
  void DetectHit();
  void UpdateCurrentForceLevel(int32_t level, const UpgradeData& _);

  engine::Handle<engine::Animator> animator;
  std::vector<engine::Handle<engine::Rigidbody>> rbs;
  int32_t currentForceLevel = 0;
};
