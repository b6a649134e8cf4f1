/*
 * Checks which one of plain trail, smoke and fire a ball shows at a given level, and what it shows
 * before a level is set. The fixture builds a ball with both effect parents, puts it in the active
 * scene and keeps pointers to the parents, so each test can set a level and read the three
 * switches together.
 */
#include "game/kicking/BallTrailController.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "tests/support/TestLog.h"

using engine::SceneObject;

namespace {

class BallTrailControllerTest : public ::testing::Test {
 protected:
  // A ball with a trail and the two effect parents; `fire` and `smoke` as the designer sets them.
  BallTrailController& MakeBall(int smoke = 5, int fire = 8) {
    // The ball is built outside the scene so that the parents and levels are set before it is
    // added; start-up code that puts the fire out needs the fire parent by then. The scene owns
    // the ball afterwards, and the kept pointers and the returned reference stay usable because
    // the object itself does not move.
    auto ball = SceneObject::CreateDetached("Ball");
    ball->AddComponent<engine::TrailRenderer>();
    smokeParent = &ball->CreateChild("Smoke");
    fireParent = &ball->CreateChild("Fire");
    BallTrailController& trail = ball->AddComponent<BallTrailController>();
    trail.smokeParticleSystemParent = smokeParent;
    trail.fireParticleSystemParent = fireParent;
    trail.smokeTrailLevelRequirement = smoke;
    trail.fireTrailLevelRequirement = fire;
    engine::Engine::Current().ActiveScene().AddRoot(std::move(ball));
    return trail;
  }

  // Comparing the three switches as one value also catches an effect left on beside the right one.
  struct Look {
    bool trail, smoke, fire;
    bool operator==(const Look&) const = default;
  };
  Look LookAt(BallTrailController& controller, int level) {
    controller.SetTrailColour(level);
    return {controller.Trail()->Enabled(), smokeParent->ActiveSelf(), fireParent->ActiveSelf()};
  }

  // Each test gets its own engine, which must exist before MakeBall asks for the current one.
  engine::Engine engine;
  SceneObject* smokeParent = nullptr;
  SceneObject* fireParent = nullptr;
};

TEST_F(BallTrailControllerTest, CreationPutsTheFireOut) {
  BallTrailController& controller = MakeBall();
  EXPECT_FALSE(fireParent->ActiveSelf());
  EXPECT_TRUE(smokeParent->ActiveSelf()) << "the smoke is left as authored until a level is shown";
  EXPECT_NE(controller.Trail(), nullptr);
}

TEST_F(BallTrailControllerTest, DefaultsShowPlainTrailThenSmokeThenFire) {
  BallTrailController& controller = MakeBall();
  // Both levels are inclusive: 5 already shows smoke, 7 still does, and 8 swaps it for fire.
  EXPECT_EQ(LookAt(controller, 4), (Look{true, false, false}));
  EXPECT_EQ(LookAt(controller, 5), (Look{false, true, false}));
  EXPECT_EQ(LookAt(controller, 7), (Look{false, true, false}));
  EXPECT_EQ(LookAt(controller, 8), (Look{false, false, true}));
  EXPECT_EQ(LookAt(controller, 0), (Look{true, false, false})) << "a new level's ball goes back to the plain trail";
}

TEST_F(BallTrailControllerTest, FireBelowTheSmokeLevelStartsOnlyAtTheSmokeLevel) {
  BallTrailController& controller = MakeBall(5, 3);
  // Level 4 is past the fire level 3 but short of the smoke level 5, so the plain trail stays. At
  // 5 both are met and fire wins, so this ball never shows smoke.
  EXPECT_EQ(LookAt(controller, 4), (Look{true, false, false}));
  EXPECT_EQ(LookAt(controller, 5), (Look{false, false, true}));
}

TEST_F(BallTrailControllerTest, ABallWithoutTrailRendererIsNamedAndStillSwitchesEffects) {
  testing_support::QuietCapture log;
  auto ball = SceneObject::CreateDetached("Bare");
  SceneObject& smoke = ball->CreateChild("Smoke");
  BallTrailController& controller = ball->AddComponent<BallTrailController>();
  // The fire parent is left unset, so start-up and SetTrailColour also have to cope without one.
  controller.smokeParticleSystemParent = &smoke;
  engine.ActiveScene().AddRoot(std::move(ball));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "BallTrailController on \"Bare\": the object has no TrailRenderer"), 1);
  controller.SetTrailColour(6);
  EXPECT_TRUE(smoke.ActiveSelf());
}

}  // namespace
