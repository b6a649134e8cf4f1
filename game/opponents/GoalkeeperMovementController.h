#pragma once
// The goalkeeper: walks back and forth between two authored bounds along its own right axis, and
// from an authored force upgrade level on, a ball's contact knocks it down for a while. Its
// colliders' contact reporters hit every ball back whatever the force level.

#include <cstdint>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

struct UpgradeData;

/// On the goalkeeper's root, next to its animation controller; contact reporters
/// (GoalkeeperBallCollider) sit on its colliders, on the root or below it.
class GoalkeeperMovementController : public engine::Component {
  ENGINE_COMPONENT(GoalkeeperMovementController)

  /// Animation boolean flipped at every turn.
  static constexpr std::string_view IS_GOING_LEFT_BOOL_NAME = "IsGoingLeft";
  /// Animation trigger fired when knocked down.
  static constexpr std::string_view KNOCKED_TRIGGER_NAME = "Knocked";
  /// Animation trigger fired when getting up.
  static constexpr std::string_view GET_UP_TRIGGER_NAME = "GetUp";
  /// Squared distance to the bound below which the patrol turns (0.5 units).
  static constexpr float kTurnDistanceSquared = 0.25f;

  GoalkeeperMovementController() = default;
  /// Copies the authored fields; the copy starts walking, not knocked down, at force level 0.
  GoalkeeperMovementController(const GoalkeeperMovementController& other)
      : Component(other),
        movementSpeed(other.movementSpeed),
        leftBound(other.leftBound),
        rightBound(other.rightBound),
        fallContactLevel(other.fallContactLevel),
        getUpDelay(other.getUpDelay),
        getUpDuration(other.getUpDuration) {}

  /// Authored: walking speed in units per second.
  float movementSpeed = 1;
  /// Authored: one end of the patrol, walked to first.
  engine::TransformRef leftBound;
  /// Authored: the other end of the patrol.
  engine::TransformRef rightBound;
  /// Authored: the force upgrade level from which a contact knocks the goalkeeper down.
  int32_t fallContactLevel = 10;
  /// Authored: seconds lying down before getting up.
  float getUpDelay = 5;
  /// Authored: seconds of the get-up before walking again.
  float getUpDuration = 1;

  /// Starts (true) or stops (false) the patrol; for editor-wired events.
  void ToggleMovement(bool value) { isMoving = value; }

  /// The animation controller found on creation, or nullptr.
  engine::Animator* KeeperAnimator() const { return animator.Get(); }
  /// The bound being walked to, or nullptr.
  engine::Transform* CurrentTargetPosition() const { return currentTargetPosition.Get(); }
  /// Target position minus own position, as of the last patrol frame.
  engine::Vector3 PositionDelta() const { return positionDelta; }
  /// Whether the patrol runs.
  bool IsMoving() const { return isMoving; }
  /// Whether a knock-down is in progress.
  bool IsHit() const { return isHit; }
  /// The force upgrade level last announced (0 before the first announcement).
  int32_t CurrentForceLevel() const { return currentForceLevel; }

 protected:
  /// Looks up the animation controller, aims at the left bound, listens to the contact reporters.
  void OnCreate() override;
  /// Listens to the force level.
  void OnEnable() override;
  /// Stops listening and abandons a knock-down, unless the stats are already gone.
  void OnDisable() override;
  /// One patrol step while the patrol runs.
  void OnFrame() override;

 private:
  void SwitchTargetPosition();
  void DetectHit();
  engine::Routine HitRoutine();
  void UpdateCurrentForceLevel(int32_t level, const UpgradeData& _);
  void FireTrigger(std::string_view name);

  engine::Handle<engine::Animator> animator;
  engine::TransformRef currentTargetPosition;
  engine::Vector3 positionDelta{0, 0, 0};
  bool isMoving = true;
  bool isHit = false;
  int32_t currentForceLevel = 0;
};
