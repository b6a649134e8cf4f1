// Ray casts: the nearest hit on the masked layers, triggers by choice or by the global default.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace physics_test;

namespace {

// Along +z from the origin: a trigger (layer 3) at z 2, a box (layer 3) at z 5, a box (layer 4)
// at z 10 and a floating ball (layer 5) at z 15. Boxes and the trigger are 1 deep.
class RaycastTest : public PhysicsTest {
 protected:
  // A ray along +z meets each box half a unit before its centre, which gives the distances the
  // tests expect: 2 - 0.5 = 1.5 for the trigger, then 4.5 and 9.5, and 14.5 for the ball, whose
  // default radius is 0.5.
  void SetUp() override {
    Box("Trigger", {0, 0, 2}, {1, 1, 1}, true).SetLayer(3);
    Box("Near", {0, 0, 5}, {1, 1, 1}).SetLayer(3);
    Box("Far", {0, 0, 10}, {1, 1, 1}).SetLayer(4);
    SceneObject& ball = Ball("Ball", {0, 0, 15});
    ball.SetLayer(5);
    // Gravity would pull the ball off the z axis as soon as a test steps the world.
    Body(ball).SetUseGravity(false);
  }
};

// The distance is compared only when a hit is expected, so the no-hit row can leave it at 0.
struct RayCase {
  const char* label;
  uint32_t mask;
  QueryTriggers triggers;
  const char* expected;  // nullptr: no hit
  float distance;
};

class RaycastCases : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, ReturnsTheNearestHitOfTheMaskedLayers) {
  const RayCase& c = GetParam();
  // The direction is 2 units long while the expected distances are in world units, so Near must
  // come back at 4.5 and not at 2.25.
  std::optional<RaycastHit> hit = world.Raycast({0, 0, 0}, {0, 0, 2}, 100, c.mask, c.triggers);
  if (!c.expected) {
    EXPECT_FALSE(hit) << c.label;
    return;
  }
  ASSERT_TRUE(hit) << c.label;
  EXPECT_EQ(hit->collider->Object().Name(), c.expected) << c.label;
  EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.label;
  // The ray starts at the origin and runs straight along z, so the hit point's z equals the
  // distance.
  EXPECT_NEAR(hit->point.z, c.distance, 1e-4f) << c.label;
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f) << c.label;
}

// With layers 4 and 5 both in the mask, Far at 9.5 wins over the ball at 14.5. QueryTriggers::Hit
// changes nothing in that row, because the trigger is on layer 3. Test names use the index, as
// GoogleTest takes no spaces or commas in them.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastCases,
    ::testing::Values(RayCase{"all layers, triggers by default", kAllLayersMask, QueryTriggers::UseGlobal, "Trigger",
                              1.5f},
                      RayCase{"all layers, triggers ignored", kAllLayersMask, QueryTriggers::Ignore, "Near", 4.5f},
                      RayCase{"layer 4 only", LayerMaskOf(4), QueryTriggers::UseGlobal, "Far", 9.5f},
                      RayCase{"layers 4 and 5", LayerMaskOf(4) | LayerMaskOf(5), QueryTriggers::Hit, "Far", 9.5f},
                      RayCase{"a body's collider", LayerMaskOf(5), QueryTriggers::UseGlobal, "Ball", 14.5f},
                      RayCase{"a layer nothing is on", LayerMaskOf(7), QueryTriggers::Hit, nullptr, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(RaycastTest, MissesGiveNothing) {
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}));
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, 0, 1}));
  // With the trigger ignored the nearest face is at 4.5, half a unit past the end of this ray.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4, kAllLayersMask, QueryTriggers::Ignore)) << "too short";
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 0));
}

TEST_F(RaycastTest, TheGlobalDefaultDecidesWhetherTriggersAreHit) {
  EXPECT_TRUE(Physics::QueriesHitTriggers());
  // Changes a static default, not a setting of one ray; the line above shows that the test starts
  // with it on.
  Physics::SetQueriesHitTriggers(false);
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Object().Name(), "Near");
  // An explicit choice on the call wins over the global default, which is still off here.
  hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayersMask, QueryTriggers::Hit);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Object().Name(), "Trigger");
}

TEST_F(RaycastTest, AHitOnABodyNamesTheBody) {
  auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMaskOf(5));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, engine.ActiveScene().Find("Ball")->GetComponent<Rigidbody>());
  hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMaskOf(4));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(RaycastTest, AnUnlimitedRaySeesFarObjectsAtFullPrecision) {
  Box("Distant", {0, 0, 4000}, {1, 1, 1}).SetLayer(6);
  // Layer 6 alone keeps the nearer objects from ending the ray. The face is at 4000 - 0.5 =
  // 3999.5, where neighbouring floats are about 0.00024 apart, so the tolerance leaves only a few
  // steps of rounding.
  auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), LayerMaskOf(6));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3999.5f, 1e-3f);
}

TEST_F(RaycastTest, CollidersMovedByCodeAreSeenWhereTheyAreNow) {
  // Each move comes after the world has looked at the collider where it was; some come after
  // other code has read the moved transform too, or reach it through a parent.
  SceneObject& holder = engine.CreateObject("Holder");
  Transform& near = engine.ActiveScene().Find("Near")->GetTransform();
  near.SetParent(&holder.GetTransform());
  SceneObject& ball = *engine.ActiveScene().Find("Ball");
  Body(ball).SetKinematic(true);
  ball.GetTransform().SetPosition({0, 0, 4});
  struct Move {
    const char* what;
    std::function<void()> move;
    uint32_t mask;
    float distance;
  };
  // The moves build on each other, so their order matters: Near is left at local z 6, the holder
  // at z 1 then puts it at 7 (distance 6.5), and the holder at z -2 puts it at 4 (distance 3.5).
  const Move moves[] = {
      {"a static box's own position",
       [&] {
         near.SetPosition({0, 0, 3});
       },
       LayerMaskOf(3), 2.5f},
      {"read by other code after the move",
       [&] {
         near.SetPosition({0, 0, 6});
         (void)near.LocalToWorld();
       },
       LayerMaskOf(3), 5.5f},
      {"its parent",
       [&] {
         holder.GetTransform().SetPosition({0, 0, 1});
       },
       LayerMaskOf(3), 6.5f},
      {"its parent, then read",
       [&] {
         holder.GetTransform().SetPosition({0, 0, -2});
         (void)near.Position();
         (void)near.Rotation();
       },
       LayerMaskOf(3), 3.5f},
      {"a kinematic body",
       [&] {
         ball.GetTransform().SetPosition({0, 0, 7});
       },
       LayerMaskOf(5), 6.5f},
      {"a kinematic body, then read",
       [&] {
         ball.GetTransform().SetPosition({0, 0, 8});
         (void)ball.GetTransform().LocalToWorld();
       },
       LayerMaskOf(5), 7.5f},
  };
  for (const Move& m : moves) {
    (void)world.Raycast({0, 0, 0}, {0, 0, 1}, 100, m.mask, QueryTriggers::Ignore);  // seen where it was
    m.move();
    auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, m.mask, QueryTriggers::Ignore);
    ASSERT_TRUE(hit) << m.what;
    EXPECT_NEAR(hit->distance, m.distance, 1e-4f) << m.what;
    // A step must neither undo the move nor shift the collider a second time.
    Steps(1);
    hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, m.mask, QueryTriggers::Ignore);
    ASSERT_TRUE(hit) << m.what << ", after a step";
    EXPECT_NEAR(hit->distance, m.distance, 1e-4f) << m.what << ", after a step";
  }
}

TEST_F(RaycastTest, ABadRayIsReportedAndHitsNothing) {
  testing_support::QuietCapture log;
  // A zero direction and a NaN origin each give an empty result and one log line, hence the count
  // of 2.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(world.Raycast({0, std::numeric_limits<float>::quiet_NaN(), 0}, {0, 0, 1}));
  EXPECT_EQ(log.CountPrefix("PhysicsWorld.Raycast: origin"), 2);
}

}  // namespace
