/*
 * Passes ball contacts on to the designer's events and, once the force upgrade is high enough,
 * hands the character over from animation to physics. Creation gathers the bodies and subscribes
 * DetectHit to the reporters; enabling subscribes to the force level, which DetectHit compares
 * with its threshold. Until a level is announced the stored one is 0.
 */
#include "game/opponents/EnemyRagdollController.h"

#include <string>

#include "framework/core/SingletonRegistry.h"
#include "framework/core/Utilities.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/OpponentActions.h"
#include "game/progress/GameStatsController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

using D_Framework::SingletonRegistry;

namespace {
using ForceChanged = GameStatsController::OnStatChangedEventHandler;
}  // namespace

void EnemyRagdollController::OnCreate() {
  std::vector<engine::Rigidbody*> bodies;
  Object().GetComponentsInChildren(bodies);
  rbs.clear();
  rbs.reserve(bodies.size());
  // Kept as handles, so a body destroyed later reads as null instead of dangling.
  for (engine::Rigidbody* body : bodies) rbs.emplace_back(body);
  animator = GetComponent<engine::Animator>();
  std::vector<GoalkeeperBallCollider*> reporters;
  Object().GetComponentsInChildren(reporters);
  for (GoalkeeperBallCollider* reporter : reporters)
    reporter->OnBallHit.Subscribe(StatCallback<>::Bind<&EnemyRagdollController::DetectHit>(*this));

  const std::string path = Object().Path();
  if (rbs.empty())
    engine::Log::Error(engine::Format(
        "EnemyRagdollController on \"{0}\": no Rigidbody on it or below it; the ragdoll has nothing to throw", path));
  if (!animator)
    engine::Log::Error(engine::Format(
        "EnemyRagdollController on \"{0}\": the object has no Animator; there is no animation to switch off", path));
  if (reporters.empty())
    engine::Log::Error(engine::Format(
        "EnemyRagdollController on \"{0}\": no GoalkeeperBallCollider on it or below it; no ball touches it", path));
}

// Only this subscription follows enabling and disabling; the one to the reporters is made once, on
// creation.
void EnemyRagdollController::OnEnable() {
  if (GameStatsController* stats = GameStatsController::Instance())
    stats->OnForceValueChanged.Subscribe(ForceChanged::Bind<&EnemyRagdollController::UpdateCurrentForceLevel>(*this));
}

void EnemyRagdollController::OnDisable() {
  // Looked up without Instance(): when the application ends that would make a new one.
  if (GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered())
    stats->OnForceValueChanged.Unsubscribe(ForceChanged::Bind<&EnemyRagdollController::UpdateCurrentForceLevel>(*this));
}

void EnemyRagdollController::DetectHit() {
  onHitDetected.Invoke();
  // The hit event above has been raised by now, whatever the level. With the default threshold of
  // 10, level 9 stops here and level 10 goes on.
  if (currentForceLevel < ragdollEnableContactLevel) return;
  // Switched off first, so that the animation no longer poses the bodies that physics is about to
  // move.
  if (engine::Animator* controller = animator.Get()) controller->SetEnabled(false);
  for (const engine::Handle<engine::Rigidbody>& handle : rbs) {
    engine::Rigidbody* body = handle.Get();
    if (!body) continue;
    // Has to come before the impulse, because a kinematic body does not react to forces.
    D_Framework::Utilities::EnableForces(*body);
    body->AddImpulseForce(ragdollImpactForce);
  }
  // No flag remembers an earlier start, so a further qualifying contact throws the bodies and
  // raises this again.
  onRagdollEnabled.Invoke();
  OpponentActions::Current().Record(OpponentAction::Ragdoll, Object());
}

void EnemyRagdollController::UpdateCurrentForceLevel(int32_t level, const UpgradeData&) { currentForceLevel = level; }
