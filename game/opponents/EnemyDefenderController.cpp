/*
 * Drives two animation triggers on one defender, a single delayed idle start and a stagger limited
 * by a cooldown. Both go through FireTrigger, which does nothing without an Animator.
 */
#include "game/opponents/EnemyDefenderController.h"

#include "framework/core/MB_Utilities.h"
#include "game/opponents/OpponentActions.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/UniformRandom.h"

void EnemyDefenderController::OnCreate() {
  animator = GetComponent<engine::Animator>();
  if (!animator)
    engine::Log::Error(
        engine::Format("EnemyDefenderController on \"{0}\": the object has no Animator; it neither idles nor staggers",
                       Object().Path()));
  const float delay = engine::UniformRandom::Range(0.0f, kMaxIdleDelay);
  // On the host: the idle start does not depend on this component's routines.
  D_Framework::MB_Utilities::Execute(delay, [self = engine::Handle<EnemyDefenderController>(this)] {
    // The defender may be destroyed during the wait; the handle then gives null and nothing fires.
    if (EnemyDefenderController* defender = self.Get()) defender->FireTrigger(IDLE_TRANSITION_TRIGGER_NAME);
  });
}

void EnemyDefenderController::EnableStaggerAnimation() {
  const float now = engine::Time::Now();
  // lastStaggerTime holds the end of the cooldown: a stagger at 10 s with 1.5 s stores 11.5, and a
  // call at exactly 11.5 passes.
  if (lastStaggerTime > now) return;
  FireTrigger(STAGGER_TRIGGER_NAME);
  lastStaggerTime = now + staggerCooldown;
  OpponentActions::Current().Record(OpponentAction::Stagger, Object());
}

void EnemyDefenderController::FireTrigger(std::string_view name) {
  if (engine::Animator* controller = animator.Get()) controller->SetTrigger(name);
}
