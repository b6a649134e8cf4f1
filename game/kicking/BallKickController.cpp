/*
 * Turns kick point events and upgrade purchases into animation triggers, and hands the pass
 * targets and the stat level on to the decision volume, which chooses between shot and pass.
 * OnCreate finds the parts and binds the cheer handler that OnEnable registers, so it has to run
 * first. What OnEnable subscribes, OnDisable takes off again.
 */
#include "game/kicking/BallKickController.h"

#include "framework/core/events/EventController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {
using KickPointCallback = StatCallback<>;
}  // namespace

void BallKickController::OnCreate() {
  animator = GetComponent<engine::Animator>();
  ballKickTrigger = Object().GetComponentInChildren<BallKickTrigger>();
  cheerEmoteAction = D_EventHandler::Bind<&BallKickController::EnableCheerAnimation>(*this);
  if (!ballKickTrigger)
    engine::Log::Error(
        engine::Format("BallKickController on \"{0}\": no BallKickTrigger on the kicker or below it", Object().Path()));
  if (!ballKickPoint)
    engine::Log::Error(engine::Format("BallKickController on \"{0}\": ballKickPoint is not set", Object().Path()));
}

void BallKickController::OnEnable() {
  if (BallKickPoint* foot = ballKickPoint.Get())
    foot->OnHittableDetected.Subscribe(KickPointCallback::Bind<&BallKickController::EnableFootKickAnimation>(*this));
  if (BallKickPoint* head = ballHeadKickPoint.Get())
    head->OnHittableDetected.Subscribe(KickPointCallback::Bind<&BallKickController::EnableHeadKickAnimation>(*this));
  EventController::AddListener(ObservedEventType::UpgradeBought, cheerEmoteAction);
}

void BallKickController::OnDisable() {
  // Bind builds a new callback here, so the removal depends on it matching the one OnEnable built
  // from the same method and object.
  if (BallKickPoint* foot = ballKickPoint.Get())
    foot->OnHittableDetected.Unsubscribe(KickPointCallback::Bind<&BallKickController::EnableFootKickAnimation>(*this));
  if (BallKickPoint* head = ballHeadKickPoint.Get())
    head->OnHittableDetected.Unsubscribe(KickPointCallback::Bind<&BallKickController::EnableHeadKickAnimation>(*this));
  EventController::RemoveListener(ObservedEventType::UpgradeBought, cheerEmoteAction);
}

void BallKickController::InitializeKickTarget(const engine::Transform* kickTarget,
                                              const engine::Transform* secondaryKickTarget) {
  BallKickTrigger* trigger = ballKickTrigger.Get();
  if (!trigger) return;
  // No target puts the trigger's points back to the origin, and from then on it shoots every ball.
  if (!kickTarget) {
    trigger->ResetNextTargetPosition();
    return;
  }
  // A missing head point goes in as the origin, which DecideKick reads as no head target, so
  // passes go to the foot.
  trigger->SetNextTargetPosition(kickTarget->Position(),
                                 secondaryKickTarget ? secondaryKickTarget->Position() : engine::Vector3(0, 0, 0));
}

void BallKickController::UpdateStatLevel(int32_t statLevel) {
  if (BallKickTrigger* trigger = ballKickTrigger.Get()) trigger->SetStatLevel(statLevel);
}

// A null result given to another kicker as `kickTarget` makes that kicker the shooter.
engine::Transform* BallKickController::KickPointTransform() const {
  BallKickPoint* point = ballKickPoint.Get();
  return point ? &point->GetTransform() : nullptr;
}

engine::Transform* BallKickController::SecondaryKickPointTransform() const {
  BallKickPoint* point = ballHeadKickPoint.Get();
  return point ? &point->GetTransform() : nullptr;
}

void BallKickController::EnableFootKickAnimation() { FireTrigger(BALL_KICK_TRIGGER_NAME); }

void BallKickController::EnableHeadKickAnimation() { FireTrigger(BALL_HEAD_KICK_TRIGGER_NAME); }

void BallKickController::EnableCheerAnimation() { FireTrigger(CHEER_TRIGGER_NAME); }

void BallKickController::FireTrigger(std::string_view name) {
  // Without an animator the trigger is dropped, but the kicker still plays the ball, since
  // BallKickTrigger decides that on its own.
  if (engine::Animator* controller = animator.Get()) controller->SetTrigger(name);
}
