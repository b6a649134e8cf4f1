// Authored layer rules: the pairs a settings component names pass through each other, every other
// pair still collides, and a layer outside 0..31 is reported and skipped.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsLayerSettings.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/TestLog.h"

namespace physics_test {
namespace {

/// Authors `pairs` on a settings component of `object`, which is enabled afterwards as loading does.
void Settings(SceneObject& object, std::vector<IgnoredLayerPair> pairs) {
  object.SetActive(false);
  object.AddComponent<PhysicsLayerSettings>().ignoredLayerPairs = std::move(pairs);
  object.SetActive(true);
}

struct LayerCase {
  const char* name;
  int leftLayer;
  int rightLayer;
  bool collide;
};

class LayerSettingsTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {
 protected:
  /// A settings object ignoring ball-ball pairs on layer 8 and pairs of layers 3 and 4.
  void SetUp() override {
    world.SetGravity({0, 0, 0});
    Settings(engine.CreateObject("Physics"), {{8, 8}, {3, 4}});
  }

  /// Two balls 3 apart rolling head-on at 4 units per second.
  std::pair<SceneObject*, SceneObject*> HeadOn(int leftLayer, int rightLayer) {
    SceneObject& left = Ball("Left", {-1.5f, 0, 0});
    SceneObject& right = Ball("Right", {1.5f, 0, 0});
    left.SetLayer(leftLayer);
    right.SetLayer(rightLayer);
    Body(left).SetVelocity({4, 0, 0});
    Body(right).SetVelocity({-4, 0, 0});
    return {&left, &right};
  }
};

TEST_P(LayerSettingsTest, OnlyTheIgnoredPairsPassThroughEachOther) {
  const LayerCase& c = GetParam();
  auto [left, right] = HeadOn(c.leftLayer, c.rightLayer);
  constexpr int kSteps = 60;  // long enough for each to cross the other's starting point
  Steps(kSteps);
  const float leftX = left->GetTransform().Position().x;
  if (c.collide) {
    EXPECT_EQ(Probe(*left).Contacts(), 1);
    EXPECT_EQ(Probe(*right).Contacts(), 1);
    EXPECT_LT(leftX, right->GetTransform().Position().x) << "they bounced apart";
  } else {
    EXPECT_TRUE(Probe(*left).entries.empty());
    EXPECT_TRUE(Probe(*right).entries.empty());
    EXPECT_NEAR(leftX, -1.5f + 4 * kSteps * engine.FixedStep(), 0.05f) << "it kept its speed through the other ball";
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerSettingsTest,
                         ::testing::Values(LayerCase{"BallsOnTheIgnoredLayer", 8, 8, false},
                                           LayerCase{"IgnoredPairEitherWayRound", 4, 3, false},
                                           LayerCase{"BallLayerAndDefault", 8, 0, true},
                                           LayerCase{"DefaultLayer", 0, 0, true},
                                           LayerCase{"OneSideOfAnIgnoredPairWithItself", 3, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ALayerOutsideTheRangeIsReportedAndItsPairSkipped) {
  testing_support::QuietCapture log;
  Settings(engine.CreateObject("Rules").CreateChild("Physics"), {{8, 32}, {-1, 5}, {6, 7}});
  EXPECT_EQ(
      log.Count(LogLevel::Error,
                "PhysicsLayerSettings on 'Rules/Physics': ignoredLayerPairs[0] names layer 32, layers are 0 to 31; "
                "that pair is skipped"),
      1);
  EXPECT_EQ(log.CountPrefix("PhysicsLayerSettings on 'Rules/Physics': ignoredLayerPairs[1] names layer -1,"), 1);
  EXPECT_EQ(log.Lines().size(), 2u) << "nothing else, the world's own error included";
  EXPECT_FALSE(world.LayersCollide(6, 7)) << "the good pair still applies";
  EXPECT_TRUE(world.LayersCollide(8, 8));
  EXPECT_TRUE(world.LayersCollide(5, 5));
  EXPECT_EQ(world.CollisionMaskOf(8), kAllLayersMask);
}

}  // namespace
}  // namespace physics_test
