/*
 * Drives one pooled ball through its take by running path tweens on its body, and reports how the
 * take ends to the loop counts. ResetBallState clears the last take and has to run before
 * BringIntoPlay, since it puts the outcome back to NotInPlay. Hit and Pass then start flights; a
 * shot that completes becomes a miss with a popup, while TryScore kills the shot so that it ends
 * as a goal.
 */
#include "game/kicking/Ball.h"

#include "framework/core/Utilities.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/KickEvents.h"
#include "game/kicking/PoolController.h"
#include "game/ui/MissPopup.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/UniformRandom.h"
#include "platform/tween/BodyTweens.h"
#include "platform/tween/TweenSystem.h"

using engine::Vector3;

namespace {
constexpr float kShotLift = 1.5f;
constexpr float kShotEndPullBack = 2.5f;
constexpr float kShotHeightJitter = 1.5f;
constexpr float kPassLiftMax = 2.0f;
constexpr float kPassDurationMin = 0.9f;
constexpr float kPassDurationMax = 1.25f;
constexpr float kHitBackMinSpeed = 1e-5f;
const Vector3 kLeft{-1, 0, 0};
}  // namespace

void Ball::OnCreate() {
  // Every flight is a path tween of this size: room for it in the tween pool once, not per kick.
  engine::TweenSystem::Current().ReservePaths(static_cast<int>(std::tuple_size_v<FlightPath>), kPathResolution);
  rb = GetComponent<engine::Rigidbody>();
  if (!rb)
    engine::Log::Error(engine::Format("Ball on \"{0}\": the object has no Rigidbody; it cannot fly", Object().Path()));
}

void Ball::InitializeHitData(const Vector3& _torqueVector, float _archMultiplier, float _archOffset,
                             float _spreadMultiplier, float _transitionTweenDuration) {
  // Hit reads these values when it builds its path, so a change here does not bend a shot already
  // under way.
  torqueVector = _torqueVector;
  archMultiplier = _archMultiplier;
  archOffset = _archOffset;
  spreadMultiplier = _spreadMultiplier;
  transitionTweenDuration = _transitionTweenDuration;
}

void Ball::ResetBallState() {
  // A flight of an earlier take must not pull the ball back onto its old path.
  KillFlights();
  wasScored = false;
  outcome = BallOutcome::NotInPlay;
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  body->SetVelocity(Vector3(0, 0, 0));
  D_Framework::Utilities::DisableForces(*body);
  D_Framework::Utilities::EnableForces(*body);
}

bool Ball::TryScore() {
  if (wasScored) return false;
  wasScored = true;
  Record(BallOutcome::Goal);
  // Killed before it can complete and show a miss popup; the kill callback only zeroes the
  // velocity.
  engine::TweenSystem::Current().Kill(transitionTween);
  return true;
}

void Ball::Record(BallOutcome reached) {
  const BallOutcome before = outcome;
  // Keeps what the counts return rather than `reached`: a ball set up by hand stays NotInPlay, so
  // its miss is counted but not announced.
  outcome = BallLoopCounts::Current().Record(outcome, reached);
  if (outcome == BallOutcome::Miss && before != BallOutcome::Miss) KickEvents::AnnounceMiss(Object());
}

void Ball::BringIntoPlay() { Record(BallOutcome::InFlight); }

void Ball::TimeOut() { Record(BallOutcome::Lost); }

Ball::FlightPath Ball::ShotPath(const Vector3& position, const Vector3& target, float archMultiplier, float archOffset,
                                float spreadMultiplier, float heightJitter) {
  // The offsets follow world axes, not the direction of the shot. With archMultiplier 1 and
  // archOffset 2 the middle sits 2.5 units above the midpoint and 2 units towards negative x; a
  // negative offset bends the arc the other way.
  const Vector3 middle = (target + position) * 0.5f + engine::kUp * (archMultiplier + kShotLift) + kLeft * archOffset;
  const Vector3 end =
      target + engine::kUp * heightJitter + engine::kRight * spreadMultiplier + engine::kBack * kShotEndPullBack;
  return {position, middle, end};
}

Ball::FlightPath Ball::PassPath(const Vector3& position, const Vector3& passPosition, float lift) {
  const Vector3 middle = (passPosition + position) * 0.5f + engine::kUp * lift;
  return {position, middle, passPosition};
}

Vector3 Ball::PassTorque(const Vector3& position, const Vector3& passPosition) {
  const Vector3 d = passPosition - position;
  // Same length as the distance, so longer passes spin harder: from (0, 0, 0) to (3, 0, 10) the
  // result is (10, -3, 0).
  return {d.z, -d.x, d.y};
}

void Ball::Hit(bool isHitBack) {
  KillFlights();
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  if (isHitBack) {
    Record(BallOutcome::Save);
    // Read after the kills: a live shot's kill callback has already zeroed the velocity.
    const Vector3 velocity = body->Velocity();
    const float speed = engine::Length(velocity);
    // A ball at rest has no direction to push against, so it gets no impulse and the division by a
    // near-zero speed is avoided. Dividing by speed makes the push independent of it: velocity (0,
    // 0, 8) with a multiplier of 5 gives (0, 0, -5).
    const Vector3 direction = speed > kHitBackMinSpeed ? velocity / speed : Vector3(0, 0, 0);
    body->AddImpulseForce(-direction * hitBackForceMultiplier);
    return;
  }
  body->SetVelocity(Vector3(0, 0, 0));
  body->SetRotation(engine::IdentityRotation());
  body->AddImpulseTorque(torqueVector);
  const float heightJitter = engine::UniformRandom::Range(-kShotHeightJitter, kShotHeightJitter);
  const FlightPath path =
      ShotPath(GetTransform().Position(), targetPosition, archMultiplier, archOffset, spreadMultiplier, heightJitter);
  // The callbacks hold a handle instead of `this`, so one that runs after the ball is gone finds
  // nothing and does nothing.
  engine::Handle<Ball> self(this);
  transitionTween = engine::TweenBodyPath(*body, path, transitionTweenDuration, kPathResolution)
                        .SetEase(engine::Ease::Linear)
                        .OnComplete([self] {
                          if (Ball* ball = self.Get()) ball->StopBallMovement(true);
                        })
                        .OnKill([self] {
                          if (Ball* ball = self.Get()) ball->StopBallMovement(false);
                        });
}

void Ball::Pass(const Vector3& passPosition) {
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  const Vector3 position = GetTransform().Position();
  body->AddImpulseTorque(PassTorque(position, passPosition));
  const float lift = engine::UniformRandom::Range(0.0f, kPassLiftMax);
  const FlightPath path = PassPath(position, passPosition, lift);
  const float duration = engine::UniformRandom::Range(kPassDurationMin, kPassDurationMax);
  // No callbacks here: a pass that arrives neither stops the ball nor decides the take.
  passTween = engine::TweenBodyPath(*body, path, duration, kPathResolution);
}

void Ball::StopBallMovement(bool spawnPopup) {
  if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(Vector3(0, 0, 0));
  if (spawnPopup) TrySpawnMissPopup();
}

bool Ball::TrySpawnMissPopup() {
  if (wasScored) return false;
  // Recorded before a popup is asked for, so the miss counts even when the pool has none free.
  Record(BallOutcome::Miss);
  PoolController* pools = PoolController::Instance();
  MissPopup* popup =
      pools ? pools->GetPooledComponent<MissPopup>(PoolController::PooledObjectType::MissPopup, *this, "miss popup")
            : nullptr;
  if (!popup) return false;
  popup->ResetPopupState();
  popup->SetPosition(GetTransform().Position());
  popup->Launch();
  return true;
}

void Ball::KillFlights() {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(passTween);
  tweens.Kill(transitionTween);
}
