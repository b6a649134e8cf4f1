// The shipped content as the game needs it: the singletons where lookups and --call find them,
// the tap area wired to the input sequencing, and upgrade tables for every level template.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "game/kicking/BallTrailController.h"
#include "game/kicking/PoolController.h"
#include "game/level/GameSequenceController.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

using ShippedContentTest = testing_support::ShippedContentFixture;

}  // namespace

TEST_F(ShippedContentTest, TheSingletonsAreTheSceneObjectsNamedAfterTheirClasses) {
  ASSERT_TRUE(LoadMainScene());
  // Surviving a scene load serves as the sign that the singleton has registered itself. The lookup
  // is an ASSERT because the pointer is used on the next line.
  for (const char* name : {"LevelController", "GameStatsController"}) {
    const engine::SceneObject* object = engine.ActiveScene().Find(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->SurvivesSceneLoad()) << name << " registered itself";
  }
  // The instance the code uses and the object found by name have to be the same one; otherwise a
  // --call by name would act on a different object than the game does.
  EXPECT_EQ(&LevelController::Instance()->Object(), engine.ActiveScene().Find("LevelController"));
  EXPECT_EQ(&GameStatsController::Instance()->Object(), engine.ActiveScene().Find("GameStatsController"));
  // gtest evaluates the streamed message only when the check fails, so front() is not reached with
  // an empty log.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(ShippedContentTest, TheSavedStateIsLoadedInTheCreationStepsBeforeAnyFrame) {
  // The values go into the store before the scene is loaded, because loading is what reads them;
  // no frame is played in this test.
  store->SetInt("CurrentLevel", 5);
  store->SetInt("GoldCount", 12);
  store->SetInt("ForceMultiplier", 1);
  store->SetInt("AccuracyMultiplier", 2);
  store->SetInt("PartnerCount", 1);
  ASSERT_TRUE(LoadMainScene());
  EXPECT_EQ(LevelController::Instance()->LevelIndex(), 5);
  EXPECT_EQ(LevelController::Instance()->CurrentLevel(), nullptr) << "the level comes on the first frame";
  const GameStatsController::StatsState& state = GameStatsController::Instance()->State();
  EXPECT_EQ(state.goldCount, 12);
  EXPECT_EQ(state.forceMultiplierLevel, 1);
  EXPECT_EQ(state.accuracyMultiplierLevel, 2);
  EXPECT_EQ(state.partnerCountLevel, 1);
}

TEST_F(ShippedContentTest, EveryTemplateHasALevelAndItsOwnThreeTables) {
  ASSERT_TRUE(LoadMainScene());
  const LevelController& levels = *LevelController::Instance();
  const GameStatsController& stats = *GameStatsController::Instance();
  // Keeps the loop below from passing with few or no templates to look at.
  ASSERT_GE(levels.levelPrefabs.size(), 2u);
  for (size_t index = 0; index < levels.levelPrefabs.size(); ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    const engine::SceneObject* root = levels.levelPrefabs[index].Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Level") << "--call reaches the live level as \"Level\"";
    EXPECT_NE(root->GetComponent<Level>(), nullptr);
    // The three tables are found by the template's index, so each list needs an entry for every
    // level. The loop goes over pointers to the lists, which avoids copying them.
    for (const auto* tables :
         {&stats.forceUpgradeValueStorages, &stats.accuracyUpgradeValueStorages, &stats.partnerUpgradeValueStorages}) {
      ASSERT_GT(tables->size(), index);
      const UpgradeValueStorage& table = *(*tables)[index];
      // An empty table would make the index of the last entry -1 below.
      ASSERT_GT(table.ElementCount(), 0) << table.Name();
      // Stops before the last entry, which is checked on its own. In a table of 6, entries 0 to 4
      // need a price above zero and entry 5 has -1, because nothing can be bought after it.
      for (int32_t level = 0; level + 1 < table.ElementCount(); ++level)
        EXPECT_GT(table.GetValue(level).price, 0) << table.Name() << " level " << level;
      EXPECT_EQ(table.GetValue(table.ElementCount() - 1).price, -1) << table.Name() << ": the last entry is MAX";
    }
  }
}

TEST_F(ShippedContentTest, EveryLevelsForceTableReachesTheSmokeAndTheFireOfThePooledBall) {
  ASSERT_TRUE(LoadMainScene());
  const PoolController& pools = *PoolController::Instance();
  // The enum value doubles as the index into itemsToPool, so the size is checked before it is
  // used.
  const auto ballPool = static_cast<size_t>(PoolController::PooledObjectType::Ball);
  ASSERT_GT(pools.itemsToPool.size(), ballPool);
  const engine::SceneObject* ball = pools.itemsToPool[ballPool].pooledObject.Get();
  ASSERT_NE(ball, nullptr);
  const BallTrailController* trail = ball->GetComponent<BallTrailController>();
  ASSERT_NE(trail, nullptr);
  // Fire shows from the fire requirement on, but never below the smoke requirement.
  const int32_t fiercest = std::max(trail->smokeTrailLevelRequirement, trail->fireTrailLevelRequirement);
  const GameStatsController& stats = *GameStatsController::Instance();
  // Equal sizes mean that going through all the tables goes through all the levels.
  ASSERT_EQ(stats.forceUpgradeValueStorages.size(), LevelController::Instance()->levelPrefabs.size());
  // The highest level a table allows is its last index, one less than its count: a table of 6
  // reaches level 5, which has to be at least the fiercest requirement.
  for (const auto& table : stats.forceUpgradeValueStorages)
    EXPECT_GE(table->ElementCount() - 1, fiercest) << table->Name() << " ends before the ball burns";
}

TEST_F(ShippedContentTest, TheFirstFrameMakesALevelWhoseCameraTargetIsInsideTheCopy) {
  ASSERT_TRUE(LoadMainScene());
  const GameSequenceController* sequence =
      engine.ActiveScene().Find("GameSequenceController")->GetComponent<GameSequenceController>();
  ASSERT_NE(sequence, nullptr);
  ASSERT_TRUE(sequence->tapAreaButton);
  EXPECT_EQ(sequence->tapAreaButton->ClickHandlerCount(), 1) << "the tap area's click is a tap";

  // One frame is enough to create the level; the test of the saved state shows that there is none
  // before it.
  engine.Tick(1.0f / 60.0f);
  const Level* level = LevelController::Instance()->CurrentLevel();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->cameraTargetTransform);
  // Climbs from the camera target to the Level above it. If the copy still referred to the
  // template's target, this would find the template's Level, and the camera would follow something
  // outside the live one.
  EXPECT_EQ(level->cameraTargetTransform->Object().GetComponentInParent<Level>(true), level)
      << "the copy's own camera target, not the template's";
}

TEST_F(ShippedContentTest, PooledBallsPassThroughEachOtherAndTheRagdollGroundButMeetEveryOtherColliderOfTheLevels) {
  ASSERT_TRUE(LoadMainScene());
  const engine::PhysicsWorld& world = engine.System<engine::PhysicsWorld>();
  const engine::SceneObject& balls = *engine.ActiveScene().Find("Balls");
  // Needed before front() below, which has no meaning on an empty list.
  ASSERT_FALSE(balls.Children().empty());
  const int ballLayer = balls.Children().front()->Layer();
  // All balls share one layer, so that layer can stand for every ball in the checks that follow.
  for (const auto& ball : balls.Children()) EXPECT_EQ(ball->Layer(), ballLayer) << ball->Name();
  EXPECT_FALSE(world.LayersCollide(ballLayer, ballLayer));

  // Kick points and decision volumes, goal volumes, keepers, defenders and the pitch.
  int checked = 0;
  for (const auto& level : LevelController::Instance()->levelPrefabs) {
    ASSERT_NE(level.Get(), nullptr);
    std::vector<engine::Collider*> colliders;
    // Collects from the level templates themselves, so every level is checked without being
    // played.
    level.Get()->GetComponentsInChildren<engine::Collider>(colliders, true);
    for (const engine::Collider* collider : colliders) {
      ++checked;
      // The ground under the pitch is there for fallen ragdolls only: balls keep falling.
      const bool ragdollGround = collider->Object().Name() == "RagdollGround";
      // Both directions are tested: the ragdoll ground must not meet the balls' layer and every
      // other collider must. The object's path in the message names the one that is wrong.
      EXPECT_EQ(world.LayersCollide(collider->Object().Layer(), ballLayer), !ragdollGround)
          << collider->Object().Path();
    }
  }
  // Without this, levels with no colliders at all would pass.
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}
