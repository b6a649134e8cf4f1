// The opponents of the shipped content: where they stand, how they are authored, and how they
// meet balls and the pitch in play.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/kicking/Ball.h"
#include "game/kicking/LevelKickController.h"
#include "game/kicking/PoolController.h"
#include "game/level/LevelController.h"
#include "game/opponents/EnemyDefenderController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperBallCollider.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "game/progress/GameStatsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Shape.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Tests the content in two ways. The first two tests read the level templates as authored, without
// playing them; the others start a level through Play, let a ball fall onto an opponent with
// DropBall and read the outcome after RunFor. Template checks also count what they found, since
// their loops would pass on content without opponents.
class ShippedOpponentsTest : public testing_support::ShippedContentFixture {
 protected:
  /// The highest force level the table of level template `index` offers.
  static int32_t MaxForceLevel(size_t index) {
    // Levels count from 0, so a table of 5 elements offers 4 as its highest. The scene must be
    // loaded first, because the table is reached through the controller's instance.
    return GameStatsController::Instance()->forceUpgradeValueStorages.at(index)->ElementCount() - 1;
  }

  /// The main scene with the level of template `levelIndex` made by hand (the input sequencing
  /// is switched off: no balls but the test's own), at force level `forceLevel`.
  Level& Play(int32_t levelIndex, int32_t forceLevel) {
    // Both values are stored before the scene is loaded, so that they are in place whenever its
    // controllers read them.
    store->SetInt("CurrentLevel", levelIndex);
    store->SetInt("ForceMultiplier", forceLevel);
    // An ASSERT cannot be used here, as it returns without a value and this function has to return
    // a Level.
    EXPECT_TRUE(LoadMainScene());
    engine.ActiveScene().Find("GameSequenceController")->SetActive(false);
    LevelController::Instance()->CreateLevel();
    engine.Tick(kFrame);  // the level's first frame announces the stats
    return *LevelController::Instance()->CurrentLevel();
  }

  /// A pooled ball, still, at `position`.
  Ball& DropBall(const Vector3& position) {
    SceneObject* object = PoolController::Instance()->GetPooledElement(PoolController::PooledObjectType::Ball);
    EXPECT_NE(object, nullptr);
    Ball& ball = *object->GetComponent<Ball>();
    ball.ResetBallState();
    // No kick controller launches this ball, so it is given the data for being hit back by hand,
    // with the multiplier of real kicks.
    ball.InitializeHitBackData(LevelKickController::kHitBackForceMultiplier);
    ball.Body()->SetPosition(position);
    return ball;
  }

  void RunFor(double seconds) {
    // Whole frames are run until the time is reached; the 1e-6 below keeps a rounding remainder
    // from costing an extra frame.
    const double end = engine.GameTime() + seconds;
    while (engine.GameTime() + 1e-6 < end) engine.Tick(kFrame);
  }
};

TEST_F(ShippedOpponentsTest, GoalkeepersPatrolBetweenTheKickersAndTheGoalOneOnItsLine) {
  ASSERT_TRUE(LoadMainScene());
  const auto& templates = LevelController::Instance()->levelPrefabs;
  int keepers = 0;
  size_t mostInOneLevel = 0;
  for (size_t index = 0; index < templates.size(); ++index) {
    const SceneObject& root = *templates[index].Get();
    std::vector<GoalkeeperMovementController*> found;
    root.GetComponentsInChildren(found, true);
    mostInOneLevel = std::max(mostInOneLevel, found.size());
    const SceneObject* goal = root.FindChildByPath("Goal");
    ASSERT_NE(goal, nullptr);
    const float goalZ = goal->GetTransform().Position().z;
    const float kickersZ = root.FindChildByPath("Kickers/Kicker 0")->GetTransform().Position().z;
    // Lower than any position in a level, so the first keeper replaces it. The goal lies towards
    // +z, which makes the largest z the nearest.
    float nearestToGoal = -1e9f;
    for (const GoalkeeperMovementController* keeper : found)
      nearestToGoal = std::max(nearestToGoal, keeper->GetTransform().Position().z);
    // A level without keepers is allowed and would fail the check with the start value.
    if (!found.empty()) {
      EXPECT_GT(nearestToGoal, goalZ - 1.5f) << "level " << index + 1 << ": a keeper on the line";
    }
    for (const GoalkeeperMovementController* keeper : found) {
      ++keepers;
      SCOPED_TRACE(keeper->Object().Path());
      ASSERT_TRUE(keeper->leftBound && keeper->rightBound);
      const Vector3 at = keeper->GetTransform().Position();
      const Vector3 left = keeper->leftBound->Position(), right = keeper->rightBound->Position();
      EXPECT_LT(left.x, at.x);
      EXPECT_GT(right.x, at.x);
      // The keeper steps along its own right axis. Turned by 180 degrees it would walk away from
      // the bound it is heading for.
      EXPECT_TRUE(engine::ApproximatelyEqual(keeper->GetTransform().Right(), engine::kRight));
      // It starts towards the left bound: the animation's boolean must say so.
      const engine::Animator* animator = keeper->Object().GetComponent<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      EXPECT_TRUE(animator->GetBool("IsGoingLeft"));
      EXPECT_GE(keeper->fallContactLevel, 1) << "not knocked down by every ball from the start";
      // A fall level above the last one on offer could not be reached by upgrades, and the keeper
      // would never fall.
      EXPECT_LE(keeper->fallContactLevel, MaxForceLevel(index));
      // Between the kickers and the goal, the goal volume behind it.
      EXPECT_LT(at.z, goalZ);
      EXPECT_GT(at.z, kickersZ + 4.0f);
      std::vector<engine::Collider*> colliders;
      keeper->Object().GetComponentsInChildren(colliders, true);
      ASSERT_GE(colliders.size(), 2u);
      for (const engine::Collider* collider : colliders) {
        // A trigger would let balls pass through instead of stopping them, and each collider needs
        // a reporter on its own object.
        EXPECT_FALSE(collider->isTrigger) << collider->Object().Name();
        EXPECT_NE(collider->Object().GetComponent<GoalkeeperBallCollider>(), nullptr) << collider->Object().Name();
      }
      std::vector<engine::Shape*> shapes;
      keeper->Object().GetComponentsInChildren(shapes, true);
      EXPECT_GE(shapes.size(), 10u) << "dressed like the kickers";
    }
  }
  EXPECT_GE(keepers, 1);
  EXPECT_GE(mostInOneLevel, 2u) << "a level with a second goalkeeper";
}

// The stagger is not called by the ragdoll controller itself: it is wired in the content to
// onHitDetected, so the test checks that this one call exists and targets the defender's own
// object.
TEST_F(ShippedOpponentsTest, DefendersHaveStillRagdollBodiesAndStaggerOnEveryContact) {
  ASSERT_TRUE(LoadMainScene());
  const auto& templates = LevelController::Instance()->levelPrefabs;
  int defenders = 0;
  for (size_t index = 0; index < templates.size(); ++index) {
    std::vector<EnemyRagdollController*> found;
    templates[index].Get()->GetComponentsInChildren(found, true);
    if (!found.empty()) {
      const SceneObject* ground = templates[index].Get()->FindChildByPath("RagdollGround");
      ASSERT_NE(ground, nullptr) << "fallen ragdolls need a ground on " << index;
      EXPECT_NE(ground->GetComponent<engine::Collider>(), nullptr);
    }
    for (const EnemyRagdollController* ragdoll : found) {
      ++defenders;
      SCOPED_TRACE(ragdoll->Object().Path());
      EXPECT_NE(ragdoll->Object().GetComponent<EnemyDefenderController>(), nullptr);
      EXPECT_NE(ragdoll->Object().GetComponent<engine::Animator>(), nullptr);
      EXPECT_GE(ragdoll->ragdollEnableContactLevel, 1);
      // As with the keepers' fall level, the threshold must lie within reach of the upgrades.
      EXPECT_LE(ragdoll->ragdollEnableContactLevel, MaxForceLevel(index));
      // With a zero force the bodies would get no push from the impact and would merely drop.
      EXPECT_NE(ragdoll->ragdollImpactForce, Vector3(0, 0, 0));
      std::vector<engine::Rigidbody*> bodies;
      ragdoll->Object().GetComponentsInChildren(bodies, true);
      EXPECT_GE(bodies.size(), 2u);
      for (const engine::Rigidbody* body : bodies) {
        EXPECT_TRUE(body->isKinematic && !body->useGravity) << body->Object().Name() << " is kept still";
        EXPECT_NE(body->Object().GetComponent<GoalkeeperBallCollider>(), nullptr) << body->Object().Name();
      }
      const auto& calls = ragdoll->onHitDetected.Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].operation->name, "EnableStaggerAnimation");
      EXPECT_EQ(calls[0].target.Get(), &ragdoll->Object());
    }
  }
  EXPECT_GE(defenders, 2);
}

TEST_F(ShippedOpponentsTest, ABallOnADefenderMakesTheRagdollWhichFallsOntoThePitchWhileTheBallFallsThrough) {
  Level& level = Play(0, 2);
  SceneObject& defender = *level.Object().FindChildByPath("Defenders/Defender 0");
  EnemyRagdollController& ragdoll = *defender.GetComponent<EnemyRagdollController>();
  ASSERT_EQ(ragdoll.CurrentForceLevel(), 2);
  // Copied before anything moves: it places the ball here and is compared with the head of the
  // fresh defender at the end.
  const Vector3 head = defender.FindChildByPath("Head")->GetTransform().Position();
  Ball& ball = DropBall(head + Vector3(0, 1.5f, 0));
  RunFor(1);
  // The switched-off animator is the sign that the contact made a ragdoll.
  EXPECT_FALSE(ragdoll.RagdollAnimator()->Enabled());
  EXPECT_EQ(defender.GetComponent<EnemyDefenderController>()->DefenderAnimator()->TriggerCount("Stagger"), 1);
  EXPECT_GT(ball.Body()->Velocity().y, 0) << "hit back: pushed up against its fall";

  // Time for the parts to fall and settle, and for the ball to drop well below the pitch.
  RunFor(5);
  for (const auto& handle : ragdoll.Bodies()) {
    const engine::Rigidbody& body = *handle.Get();
    SCOPED_TRACE(body.Object().Name());
    EXPECT_TRUE(body.Object().ActiveInHierarchy());
    // The two height limits work together: above 0.1 a part has not sunk through the ground, below
    // 0.5 it is no longer standing or hanging.
    EXPECT_GT(body.Position().y, 0.1f) << "lying on the pitch";
    EXPECT_LT(body.Position().y, 0.5f);
    EXPECT_LT(engine::Length(body.Velocity()), 0.5f) << "at rest";
    EXPECT_LT(std::abs(body.Position().z), 13.0f) << "on the pitch";
  }
  EXPECT_LT(ball.GetTransform().Position().y, -2) << "balls are not held by the ragdolls' ground";

  // The next level (the same template) brings fresh opponents.
  LevelController::Instance()->DestroyCurrentLevel();
  LevelController::Instance()->CreateLevel();
  engine.Tick(kFrame);
  const SceneObject& fresh =
      *LevelController::Instance()->CurrentLevel()->Object().FindChildByPath("Defenders/Defender 0");
  // Only addresses are compared; nothing is read from the old defender, whose level has been
  // destroyed.
  EXPECT_NE(&fresh, &defender);
  EXPECT_TRUE(fresh.GetComponent<engine::Animator>()->Enabled());
  EXPECT_EQ(fresh.FindChildByPath("Head")->GetTransform().Position(), head);
  EXPECT_TRUE(fresh.FindChildByPath("Head")->GetComponent<engine::Rigidbody>()->IsKinematic());
}

TEST_F(ShippedOpponentsTest, ABallOnTheGoalkeeperKnocksItDownForItsDelayAndGetUp) {
  Level& level = Play(1, 2);
  auto* keeper = level.Object().GetComponentInChildren<GoalkeeperMovementController>();
  ASSERT_NE(keeper, nullptr);
  RunFor(0.5);
  EXPECT_LT(keeper->GetTransform().Position().x, 0) << "walking to the left bound";
  // The position is read after the walk, so the ball starts above where the keeper is now, and low
  // enough to land before the keeper has walked away.
  Ball& ball = DropBall(keeper->GetTransform().Position() + Vector3(0, 2.6f, 0));
  RunFor(0.5);
  ASSERT_TRUE(keeper->IsHit());
  EXPECT_GT(ball.Body()->Velocity().y, 0);
  const engine::Animator& animator = *keeper->KeeperAnimator();
  EXPECT_EQ(animator.TriggerCount("Knocked"), 1);
  // Taken before the getting up begins, while the knock-down is still the last trigger.
  const double knockedAt = animator.LastTrigger()->time;
  // Looks one second ahead, when the fall has been drawn; 1.5 radians are about 86 degrees, close
  // to lying flat.
  EXPECT_GT(glm::angle(animator.PoseAt(engine.GameTime() + 1).rotation), 1.5f) << "drawn lying";
  // Part of the delay has already passed since the contact, so waiting the full sum from here goes
  // beyond the end of the getting up.
  RunFor(keeper->getUpDelay + keeper->getUpDuration);
  EXPECT_EQ(animator.TriggerCount("GetUp"), 1);
  // The newest record is now "GetUp", so the difference is the time spent lying.
  EXPECT_NEAR(animator.Recorded(animator.RecordedCount() - 1).time - knockedAt, keeper->getUpDelay, 0.02);
  EXPECT_TRUE(keeper->IsMoving());
  EXPECT_NEAR(glm::angle(animator.PoseAt(engine.GameTime()).rotation), 0, 1e-3) << "drawn standing";
}

}  // namespace
