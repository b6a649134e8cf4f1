#pragma once
// The pooled ball: a dynamic physics body that the kickers move along scripted three-point arcs.
// A pass carries it to the next kicker, a shot to the level's ball target, a hit back pushes it
// against its direction of travel. It scores at most once per take from the pool and shows a
// miss popup when a shot ends without a goal.

#include <array>
#include <cstdint>

#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/IHittable.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenHandle.h"

/// The ball component (its object carries the Rigidbody and the ball's collider).
class Ball : public engine::Component, public IHittable {
  ENGINE_COMPONENT(Ball)

  /// Path samples per segment of every flight.
  static constexpr int kPathResolution = 100;
  /// The three points of a flight: start, middle, end.
  using FlightPath = std::array<engine::Vector3, 3>;

  Ball() = default;
  /// A ball has no authored fields: the copy starts empty and looks up its own body.
  Ball(const Ball& other) : Component(other) {}

  /// Sets the world point that shots aim at.
  void InitializeTargetPosition(const engine::Vector3& _targetPosition) { targetPosition = _targetPosition; }
  /// Sets the spin, arc height, arc offset, end spread and duration of shots.
  void InitializeHitData(const engine::Vector3& _torqueVector, float _archMultiplier, float _archOffset,
                         float _spreadMultiplier, float _transitionTweenDuration);
  /// Sets the size of the hit-back impulse.
  void InitializeHitBackData(float _hitBackForceMultiplier) { hitBackForceMultiplier = _hitBackForceMultiplier; }
  /// Makes the ball fresh for a new take: unscored, still, a dynamic body under gravity, with no
  /// flight of an earlier take left running.
  void ResetBallState();
  /// Claims a goal: true the first time after a reset, which also stops the shot and counts
  /// the goal; false later.
  bool TryScore();
  /// Counts this take as a ball brought into play (the spawner calls it after the reset).
  void BringIntoPlay();
  /// The take's time is up and the ball goes back to its pool: undecided, it is lost.
  void TimeOut();
  /// Where this take stands in the counts.
  BallOutcome Outcome() const { return outcome; }

  /// Shoots at the target on a Catmull-Rom arc (`isHitBack` false), or pushes the ball back
  /// against its velocity (true: an opponent saved it, unless it scores afterwards).
  void Hit(bool isHitBack) override;
  /// Passes to `passPosition` on an arc raised by up to 2 units, in 0.9 to 1.25 s; earlier
  /// flights are left running.
  void Pass(const engine::Vector3& passPosition) override;

  /// The path of a shot from `position` at `target` for a drawn height jitter `heightJitter`.
  static FlightPath ShotPath(const engine::Vector3& position, const engine::Vector3& target, float archMultiplier,
                             float archOffset, float spreadMultiplier, float heightJitter);
  /// The path of a pass from `position` to `passPosition` raised by the drawn `lift`.
  static FlightPath PassPath(const engine::Vector3& position, const engine::Vector3& passPosition, float lift);
  /// The spin impulse of a pass from `position` to `passPosition`.
  static engine::Vector3 PassTorque(const engine::Vector3& position, const engine::Vector3& passPosition);

  /// Counts a take from the pool and returns its number; a delayed return scheduled for an
  /// earlier take no longer applies.
  uint32_t MarkTaken() { return ++takeCount; }
  /// The number of the current take (0 before the first).
  uint32_t TakeCount() const { return takeCount; }

  bool WasScored() const { return wasScored; }
  engine::Vector3 TargetPosition() const { return targetPosition; }
  engine::Vector3 TorqueVector() const { return torqueVector; }
  float ArchMultiplier() const { return archMultiplier; }
  float ArchOffset() const { return archOffset; }
  float SpreadMultiplier() const { return spreadMultiplier; }
  float TransitionTweenDuration() const { return transitionTweenDuration; }
  float HitBackForceMultiplier() const { return hitBackForceMultiplier; }
  /// The most recent pass and shot tweens.
  engine::TweenHandle PassTween() const { return passTween; }
  engine::TweenHandle TransitionTween() const { return transitionTween; }
  /// The ball's body (nullptr when the object has none).
  engine::Rigidbody* Body() const { return rb.Get(); }

 protected:
  /// Looks up the body on the same object.
  void OnCreate() override;

 private:
  /// Zeroes the velocity; with `spawnPopup` then shows a miss popup unless the ball scored.
  void StopBallMovement(bool spawnPopup);
  /// Shows a miss popup at the ball unless it scored; false when scored or no popup is free.
  bool TrySpawnMissPopup();
  void KillFlights();
  void Record(BallOutcome reached);

  engine::Handle<engine::Rigidbody> rb;
  engine::Vector3 torqueVector{0, 0, 0};
  float archMultiplier = 0;
  float archOffset = 0;
  float spreadMultiplier = 0;
  float transitionTweenDuration = 0;
  float hitBackForceMultiplier = 0;
  engine::Vector3 targetPosition{0, 0, 0};
  bool wasScored = false;
  engine::TweenHandle passTween;
  engine::TweenHandle transitionTween;
  uint32_t takeCount = 0;
  BallOutcome outcome = BallOutcome::NotInPlay;
};
