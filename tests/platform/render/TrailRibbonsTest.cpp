#include "platform/render/TrailRibbons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/TrailRenderer.h"

using namespace engine;

namespace {

// A ball flying along +x, one unit a frame, its trail seen from high above.
class TrailRibbonsTest : public ::testing::Test {
 protected:
  TrailRibbonsTest() : ball(engine.CreateObject("Ball")) {
    trail = &ball.AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    trail->startColor = {1, 1, 1, 1};
    trail->endColor = {1, 0, 0, 0};
  }
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      ball.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
      engine.Tick(0.25f);
    }
  }
  Engine engine;
  SceneObject& ball;
  TrailRenderer* trail = nullptr;
  const Vector3 above{0, 100, 0};
};

}  // namespace

TEST_F(TrailRibbonsTest, TheRibbonRunsFromTheObjectBackThroughItsPointsFacingTheViewer) {
  Fly(3);  // points at x 0, 1, 2 with ages 0.5, 0.25 and 0 at game time 0.75
  std::vector<RibbonVertex> out;
  ASSERT_EQ(AppendTrailRibbon(*trail, engine.GameTime(), above, out), 2 * 6);
  // The first quad starts at the object (x 2) at full width, across the flight, flat on the ground.
  EXPECT_NEAR(out[0].position.x, 2, 1e-5f);
  EXPECT_NEAR(std::fabs(out[0].position.z), 0.2f, 1e-3f);
  EXPECT_NEAR(out[0].position.y, 0, 1e-5f) << "seen from above, the ribbon lies flat";
  EXPECT_EQ(out[0].color, (Color{1, 1, 1, 1}));
  // The tail end, at x 0 and half the trail's time old: half as wide and half faded.
  const RibbonVertex& tail = out.back();
  EXPECT_NEAR(tail.position.x, 0, 1e-5f);
  EXPECT_NEAR(std::fabs(tail.position.z), 0.1f, 1e-3f);
  EXPECT_NEAR(tail.color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(tail.color.g, 0.5f, 1e-5f);
}

TEST_F(TrailRibbonsTest, ARibbonSeenFromTheSideStandsUpright) {
  Fly(2);
  std::vector<RibbonVertex> out;
  ASSERT_GT(AppendTrailRibbon(*trail, engine.GameTime(), {1, 0, -100}, out), 0);
  EXPECT_NEAR(std::fabs(out[0].position.y), 0.2f, 1e-3f);
  EXPECT_NEAR(out[0].position.z, 0, 1e-2f);
}

TEST_F(TrailRibbonsTest, NothingIsDrawnForATrailWithOnePlaceOrAHiddenObject) {
  std::vector<RibbonVertex> out;
  EXPECT_EQ(AppendTrailRibbon(*trail, engine.GameTime(), above, out), 0) << "no points yet";
  Fly(1);
  EXPECT_EQ(AppendTrailRibbon(*trail, engine.GameTime(), above, out), 0) << "its only point is where it is";
  Fly(3);
  CollectTrailRibbons(engine.ActiveScene(), engine.GameTime(), above, out);
  EXPECT_FALSE(out.empty());
  ball.SetActive(false);
  CollectTrailRibbons(engine.ActiveScene(), engine.GameTime(), above, out);
  EXPECT_TRUE(out.empty());
}
