#pragma once
// A kicker on the pitch: its decision volume shoots or passes the balls that reach it, its kick
// points play the foot or head kick animation, and it cheers whenever the player buys an upgrade.

#include <cstdint>
#include <string_view>

#include "framework/core/events/D_EventHandler.h"
#include "game/kicking/BallKickPoint.h"
#include "game/kicking/BallKickTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

/// One kicker of a level; LevelKickController arranges the kickers into a passing chain.
class BallKickController : public engine::Component {
  ENGINE_COMPONENT(BallKickController)

  /// Animation trigger fired when a ball reaches the foot kick point.
  static constexpr std::string_view BALL_KICK_TRIGGER_NAME = "Kick";
  /// Animation trigger fired when a ball reaches the head kick point.
  static constexpr std::string_view BALL_HEAD_KICK_TRIGGER_NAME = "KickHead";
  /// Animation trigger fired when an upgrade is bought.
  static constexpr std::string_view CHEER_TRIGGER_NAME = "Cheer";

  BallKickController() = default;
  /// Copies the authored kick points; the copy looks up its own animator and trigger.
  BallKickController(const BallKickController& other)
      : Component(other), ballKickPoint(other.ballKickPoint), ballHeadKickPoint(other.ballHeadKickPoint) {}

  /// Authored, required: the foot kick point, where passes to this kicker arrive.
  engine::Handle<BallKickPoint> ballKickPoint;
  /// Authored, may be empty: the head kick point, where head passes arrive.
  engine::Handle<BallKickPoint> ballHeadKickPoint;

  /// Makes this kicker pass to `kickTarget` (its foot point) or `secondaryKickTarget` (its head
  /// point, may be null); a null `kickTarget` makes it the shooter. The positions are copied now.
  void InitializeKickTarget(const engine::Transform* kickTarget, const engine::Transform* secondaryKickTarget);
  /// Sets the player's stat level on the decision volume.
  void UpdateStatLevel(int32_t statLevel);

  /// The transform of the foot kick point, or nullptr.
  engine::Transform* KickPointTransform() const;
  /// The transform of the head kick point, or nullptr.
  engine::Transform* SecondaryKickPointTransform() const;
  /// The decision volume found on creation, or nullptr.
  BallKickTrigger* KickTrigger() const { return ballKickTrigger.Get(); }
  /// The animation controller found on creation, or nullptr.
  engine::Animator* KickAnimator() const { return animator.Get(); }

 protected:
  /// Looks up the animator and the decision volume.
  void OnCreate() override;
  /// Listens to the kick points and to upgrade purchases.
  void OnEnable() override;
  /// Stops listening.
  void OnDisable() override;

 private:
  void EnableFootKickAnimation();
  void EnableHeadKickAnimation();
  void EnableCheerAnimation();
  void FireTrigger(std::string_view name);

  engine::Handle<engine::Animator> animator;
  engine::Handle<BallKickTrigger> ballKickTrigger;
  D_Framework::Events::D_EventHandler cheerEmoteAction;
};
