#pragma once
// The goal volume: the first time a ball enters it the ball is stopped and counted, the player
// earns gold, the level's progress advances, a gold popup shows where the ball entered, and the
// designer's reactions run.

#include <cstdint>

#include "platform/content/WiredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// A goal; its object also carries a trigger collider.
class ScoreTrigger : public engine::Component {
  ENGINE_COMPONENT(ScoreTrigger)

  ScoreTrigger() = default;
  /// Copies the authored fields (the wired calls, not listeners added by code).
  ScoreTrigger(const ScoreTrigger& other)
      : Component(other),
        goldReward(other.goldReward),
        useEliteGoldPopup(other.useEliteGoldPopup),
        OnBallScored(other.OnBallScored) {}

  /// Authored: gold paid per goal, also the number the popup shows.
  int32_t goldReward = 5;
  /// Authored: show the elite gold popup instead of the plain one.
  bool useEliteGoldPopup = false;
  /// Authored: the designer's reactions, run after each goal's reward.
  engine::WiredEvent OnBallScored;

 protected:
  /// A ball that has not scored yet claims the goal.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  /// One vibration, the gold, the level's progress and the gold popup at `impactPosition`.
  void TriggerScore(const engine::Vector3& impactPosition);
};
