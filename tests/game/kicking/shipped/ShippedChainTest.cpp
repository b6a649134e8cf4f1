// The shipped content's kicker chain, level by level, at every Partner step its table offers and
// with several seeds: every ball makes exactly the passes the step buys, then one shot, and ends
// in a goal, a miss or a save; the kickers play the kick animation of the point each ball reached.
// Force and accuracy are at level 2: head passes happen (from 2), early shots do not (from 4).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/BallChainPlay.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

using testing_support::BallRoad;
using testing_support::ChainPlayReport;
using testing_support::ChainPlaySettings;
using testing_support::KickerAnimations;

struct ChainRow {
  int32_t levelIndex;
  int32_t partnerLevel;
  /// The passes before the shot at that step (the table's data).
  int32_t passes;
  uint32_t seed;
};

std::string RowName(const testing::TestParamInfo<ChainRow>& info) {
  return "Level" + std::to_string(info.param.levelIndex + 1) + "Partner" + std::to_string(info.param.partnerLevel) +
         "Seed" + std::to_string(info.param.seed);
}

class ShippedChainTest : public ::testing::TestWithParam<ChainRow> {};

TEST_P(ShippedChainTest, EveryBallMakesThePassesBoughtThenOneShotAndEndsInAGoalAMissOrASave) {
  const ChainRow& row = GetParam();
  ChainPlaySettings settings;
  settings.contentDir = testing_support::ShippedContentDir();
  settings.levelIndex = row.levelIndex;
  settings.partnerLevel = row.partnerLevel;
  settings.forceLevel = 2;
  settings.accuracyLevel = 2;
  settings.seed = row.seed;
  settings.balls = 100;
  const ChainPlayReport report = testing_support::PlayChain(settings);
  for (const std::string& error : report.errors) ADD_FAILURE() << error;
  ASSERT_EQ(report.partnerCount, row.passes);
  ASSERT_GE(report.roads.size(), 100u);

  int saves = 0;
  for (size_t i = 0; i < report.roads.size(); ++i) {
    const BallRoad& road = report.roads[i];
    SCOPED_TRACE(testing::Message() << "ball " << i << ": " << road.passes << " passes, " << road.shots
                                    << " shots, ended at y " << road.lastY);
    EXPECT_EQ(road.passesBeforeShot, row.passes);
    EXPECT_TRUE(road.scored || road.missed || road.saved) << "given back with no goal, miss or save";
    EXPECT_FALSE(road.vanished || road.unfinished);
    // A ball hit back by an opponent may fly back into the chain and be played again.
    if (!road.everSaved) {
      EXPECT_EQ(road.shots, 1);
      EXPECT_EQ(road.passes, row.passes);
    }
    EXPECT_EQ(road.lowestPassVelocityY, 0.0f) << "a pass carried velocity from gravity";
    saves += road.everSaved ? 1 : 0;
  }
  EXPECT_LT(saves, static_cast<int>(report.roads.size()));

  int heads = 0;
  ASSERT_EQ(report.kickers.size(), report.received.size());
  for (size_t k = 0; k < report.kickers.size(); ++k) {
    const KickerAnimations& played = report.kickers[k];
    const KickerAnimations& received = report.received[k];
    EXPECT_EQ(played.kick, received.kick) << "kicker " << k << " received " << received.kick << " balls at its foot";
    EXPECT_EQ(played.kickHead, received.kickHead)
        << "kicker " << k << " received " << received.kickHead << " balls at its head";
    if (static_cast<int32_t>(k) > row.passes) {
      EXPECT_EQ(played.kick + played.kickHead, 0) << "kicker " << k << " is out";
    }
    heads += played.kickHead;
  }
  EXPECT_EQ(report.kickers[0].kickHead, 0) << "the dropped ball falls onto kicker 0's foot";
  EXPECT_GE(report.kickers[0].kick, static_cast<int>(report.roads.size()));
  if (row.passes > 0) {
    EXPECT_GT(heads, 0) << "no head pass in " << report.roads.size() << " balls";
  }
}

// Partner data: the first level 1, 2, 3; the second 1, 2, 3, 4.
INSTANTIATE_TEST_SUITE_P(Rows, ShippedChainTest,
                         ::testing::Values(ChainRow{0, 0, 1, 1}, ChainRow{0, 0, 1, 2}, ChainRow{0, 0, 1, 3},
                                           ChainRow{0, 1, 2, 1}, ChainRow{0, 1, 2, 2}, ChainRow{0, 1, 2, 3},
                                           ChainRow{0, 2, 3, 1}, ChainRow{0, 2, 3, 2}, ChainRow{0, 2, 3, 3},
                                           ChainRow{1, 0, 1, 1}, ChainRow{1, 0, 1, 2}, ChainRow{1, 0, 1, 3},
                                           ChainRow{1, 1, 2, 1}, ChainRow{1, 1, 2, 2}, ChainRow{1, 1, 2, 3},
                                           ChainRow{1, 2, 3, 1}, ChainRow{1, 2, 3, 2}, ChainRow{1, 2, 3, 3},
                                           ChainRow{1, 3, 4, 1}, ChainRow{1, 3, 4, 2}, ChainRow{1, 3, 4, 3}),
                         RowName);

}  // namespace
