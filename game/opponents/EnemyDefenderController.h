#pragma once
// A defender's animations: the idle animation starts after a random delay, so that defenders
// made together do not move in step, and a stagger plays at most once per cooldown. Designers
// wire the stagger to ball contacts (a ragdoll controller's onHitDetected, for instance).

#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

/// On the defender, next to its animation controller.
class EnemyDefenderController : public engine::Component {
  ENGINE_COMPONENT(EnemyDefenderController)

  /// Animation trigger that starts the idle animation.
  static constexpr std::string_view IDLE_TRANSITION_TRIGGER_NAME = "Idle";
  /// Animation trigger of the stagger.
  static constexpr std::string_view STAGGER_TRIGGER_NAME = "Stagger";
  /// The idle start is drawn from 0 to this many seconds after creation.
  static constexpr float kMaxIdleDelay = 1.5f;

  EnemyDefenderController() = default;
  /// Copies the authored cooldown; the copy may stagger at once.
  EnemyDefenderController(const EnemyDefenderController& other)
      : Component(other), staggerCooldown(other.staggerCooldown) {}

  /// Authored: minimum seconds between two staggers.
  float staggerCooldown = 1.5f;

  /// Fires "Stagger" unless the last one was less than `staggerCooldown` seconds ago; for
  /// editor-wired events.
  void EnableStaggerAnimation();

  /// The animation controller found on creation, or nullptr.
  engine::Animator* DefenderAnimator() const { return animator.Get(); }
  /// The game time before which no new stagger starts.
  float LastStaggerTime() const { return lastStaggerTime; }

 protected:
  /// Looks up the animation controller and schedules the idle start on the routine host.
  void OnCreate() override;

 private:
  void FireTrigger(std::string_view name);

  engine::Handle<engine::Animator> animator;
  float lastStaggerTime = 0;
};
