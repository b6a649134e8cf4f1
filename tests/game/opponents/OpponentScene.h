#pragma once
// The ball-loop world with opponents built in code, away from the level's kickers: a goalkeeper
// (animation controller, kinematic body, one collider with a contact reporter, two bounds), and
// defenders with a ragdoll of kinematic bodies. A "probe" is a floating body that records how it
// is hit, moved into an opponent's collider to make a contact and out again to end it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kicking/IHittable.h"
#include "game/opponents/EnemyDefenderController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "game/opponents/OpponentActions.h"
#include "tests/game/kicking/BallLoopScene.h"

namespace opponent_test {

using ball_loop_test::kFrame;
using engine::SceneObject;
using engine::Vector3;

/// A hittable that records every Hit it gets.
class HitRecorder : public engine::Component, public IHittable {
  ENGINE_COMPONENT(HitRecorder)
  HitRecorder() = default;
  HitRecorder(const HitRecorder& other) : Component(other) {}
  void Hit(bool isHitBack) override { hits.push_back(isHitBack); }
  void Pass(const Vector3&) override {}
  std::vector<bool> hits;
};

/// Where the code-built opponents stand: well away from the level's kickers and goal.
inline const Vector3 kKeeperAt{40, 0, 40};
inline const Vector3 kParked{-40, 5, -40};

struct KeeperSetup {
  Vector3 at = kKeeperAt;
  /// Bounds, relative to `at`.
  float leftX = -3;
  float rightX = 3;
  bool withBounds = true;
  bool withAnimator = true;
  float rotationY = 0;
};

class OpponentScene : public ball_loop_test::BallLoopScene {
 protected:
  OpponentScene() {
    MakePools(4, 2);
    MakeLevel();
  }

  GoalkeeperMovementController& MakeGoalkeeper(const KeeperSetup& setup = {},
                                               void (*author)(GoalkeeperMovementController&) = nullptr) {
    SceneObject& left = engine.CreateObject("LeftBound");
    left.GetTransform().SetPosition(setup.at + Vector3(setup.leftX, 0, 0));
    SceneObject& right = engine.CreateObject("RightBound");
    right.GetTransform().SetPosition(setup.at + Vector3(setup.rightX, 0, 0));
    SceneObject& keeper = engine.CreateObject("Goalkeeper");
    keeper.SetActive(false);
    keeper.GetTransform().SetPosition(setup.at);
    keeper.GetTransform().SetRotation(engine::FromEuler({0, setup.rotationY, 0}));
    if (setup.withAnimator) keeper.AddComponent<engine::Animator>().boolParameters.push_back({"IsGoingLeft", true});
    engine::Rigidbody& body = keeper.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    SceneObject& torso = keeper.CreateChild("Body");
    torso.GetTransform().SetLocalPosition({0, 1, 0});
    torso.AddComponent<engine::BoxCollider>().size = {0.8f, 2, 0.6f};
    torso.AddComponent<GoalkeeperBallCollider>();
    GoalkeeperMovementController& controller = keeper.AddComponent<GoalkeeperMovementController>();
    if (setup.withBounds) {
      controller.leftBound = &left.GetTransform();
      controller.rightBound = &right.GetTransform();
    }
    if (author) author(controller);
    keeper.SetActive(true);
    return controller;
  }

  /// A defender at `at` with `parts` kinematic bodies stacked up 0.2 apart (each a box 1 high
  /// and 0.6 deep, with a contact reporter), a defender controller and a ragdoll controller.
  EnemyRagdollController& MakeDefender(const std::string& name, const Vector3& at, int parts = 2,
                                       bool withAnimator = true) {
    SceneObject& defender = engine.CreateObject(name);
    defender.SetActive(false);
    defender.GetTransform().SetPosition(at);
    if (withAnimator) defender.AddComponent<engine::Animator>();
    for (int k = 0; k < parts; ++k) {
      SceneObject& part = defender.CreateChild("Part " + std::to_string(k));
      part.GetTransform().SetLocalPosition({0, 0.5f + 1.2f * static_cast<float>(k), 0});
      engine::Rigidbody& body = part.AddComponent<engine::Rigidbody>();
      body.mass = 20 + 10 * static_cast<float>(k);
      body.isKinematic = true;
      body.useGravity = false;
      part.AddComponent<engine::BoxCollider>().size = {0.8f, 1, 0.6f};
      part.AddComponent<GoalkeeperBallCollider>();
    }
    defender.AddComponent<EnemyDefenderController>();
    EnemyRagdollController& ragdoll = defender.AddComponent<EnemyRagdollController>();
    defender.SetActive(true);
    return ragdoll;
  }

  /// A floating body that records hits, parked away from everything.
  HitRecorder& MakeProbe() {
    SceneObject& probe = engine.CreateObject("Probe");
    engine::Rigidbody& body = probe.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.mass = 0.45f;
    probe.AddComponent<engine::SphereCollider>().radius = 0.2f;
    body.SetPosition(kParked);
    return probe.AddComponent<HitRecorder>();
  }

  /// Puts `probe` at `at` for two frames (a contact begins), then parks it again for two.
  void Touch(HitRecorder& probe, const Vector3& at) {
    engine::Rigidbody& body = *probe.GetComponent<engine::Rigidbody>();
    body.SetVelocity({0, 0, 0});
    body.SetPosition(at);
    Frames(2);
    body.SetVelocity({0, 0, 0});
    body.SetPosition(kParked);
    Frames(2);
  }

  /// Announces force level `level` as the stats controller does after a purchase.
  void AnnounceForce(int32_t level) { stats->OnForceValueChanged.Invoke(level, UpgradeData{}); }

  /// Lines of `level` written so far that contain `text`.
  int LogLines(engine::LogLevel level, const std::string& text) const {
    int count = 0;
    for (const auto& line : log.Lines())
      count += line.level == level && line.text.find(text) != std::string::npos ? 1 : 0;
    return count;
  }
};

}  // namespace opponent_test
