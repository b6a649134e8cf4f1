/*
 * Tests how a kick decision comes out: shoot the ball, pass it to the foot, or pass it to the
 * head. One parameterised test runs a table of cases, each giving targets, level, percentages and
 * a scripted list of random draws, while a recording ball shows what was done to it. The number of
 * draws used is checked along with the result.
 */
#include "game/kicking/BallKickTrigger.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using engine::Vector3;

namespace {

/// Records what a kicker did to it.
struct RecordingHittable : IHittable {
  int hits = 0;
  int hitBacks = 0;
  std::vector<Vector3> passes;
  void Hit(bool isHitBack) override { ++(isHitBack ? hitBacks : hits); }
  void Pass(const Vector3& position) override { passes.push_back(position); }
};

const Vector3 kFoot{4, 0, 2};
const Vector3 kHead{4, 1.8f, 2};
// Doubles as "no target": it is what the trigger reports before a target is set, and a foot or
// head placed here counts as absent.
const Vector3 kOrigin{0, 0, 0};

struct DecisionCase {
  std::string name;
  Vector3 foot, head;
  int statLevel;
  float hitPercent, headPercent;
  std::vector<float> draws;  // handed out in order; running out fails the case
  int expectedDraws;
  // What the ball gets: a shot, or a pass to this point.
  std::optional<Vector3> expectedPass;
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class KickDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(KickDecisionTest, ShootsOrPassesDrawingOnlyWhereAThresholdIsMet) {
  const DecisionCase& c = GetParam();
  BallKickTrigger trigger;
  trigger.hitFrequencyPercent = c.hitPercent;
  trigger.headPassFrequencyPercent = c.headPercent;
  trigger.SetNextTargetPosition(c.foot, c.head);
  trigger.SetStatLevel(c.statLevel);
  RecordingHittable ball;
  size_t drawn = 0;
  trigger.DecideKick(ball, [&] {
    EXPECT_LT(drawn, c.draws.size()) << "an unexpected draw";
    // The failed expectation above does not stop the lambda, so 0 is returned instead of reading
    // past the vector.
    return drawn < c.draws.size() ? c.draws[drawn++] : 0.0f;
  });
  EXPECT_EQ(static_cast<int>(drawn), c.expectedDraws);
  EXPECT_EQ(ball.hitBacks, 0);
  if (c.expectedPass) {
    EXPECT_EQ(ball.hits, 0);
    // Must stop the test on failure, because the next line indexes the first pass.
    ASSERT_EQ(ball.passes.size(), 1u);
    EXPECT_EQ(ball.passes[0], *c.expectedPass);
  } else {
    EXPECT_EQ(ball.hits, 1);
    EXPECT_TRUE(ball.passes.empty());
  }
}

// Levels are measured against the default thresholds of 10, which no case changes. A draw succeeds
// only strictly below its percentage: at 30 percent, 29.9 shoots and 30 passes. The shot is drawn
// for first, the head second, so draws {0, 10} against 0 and 50 percent fail the shot and then
// pick the head.
INSTANTIATE_TEST_SUITE_P(
    Cases, KickDecisionTest,
    ::testing::Values(
        DecisionCase{"NoNextTargetShootsWhateverTheLevel", kOrigin, kOrigin, 50, 100, 100, {}, 0, std::nullopt},
        DecisionCase{"NoFootTargetShootsEvenWithAHeadTarget", kOrigin, kHead, 50, 0, 100, {}, 0, std::nullopt},
        DecisionCase{"BelowBothThresholdsPassesToTheFootWithoutDrawing", kFoot, kHead, 9, 100, 100, {}, 0, kFoot},
        DecisionCase{"DrawBelowTheHitChanceShootsEarly", kFoot, kHead, 10, 30, 100, {29.9f}, 1, std::nullopt},
        DecisionCase{"DrawAtTheHitChancePasses", kFoot, kOrigin, 10, 30, 100, {30}, 1, kFoot},
        DecisionCase{
            "FailedEarlyShotThenHeadDrawBelowItsChanceGoesToTheHead", kFoot, kHead, 12, 0, 50, {0, 10}, 2, kHead},
        DecisionCase{"HeadDrawAtItsChanceGoesToTheFoot", kFoot, kHead, 12, 0, 50, {99, 50}, 2, kFoot},
        DecisionCase{"HeadTargetAtTheOriginCountsAsAbsent", kFoot, kOrigin, 12, 0, 100, {5}, 1, kFoot},
        DecisionCase{"ZeroPercentNeverFiresEvenOnADrawOfZero", kFoot, kHead, 20, 0, 0, {0, 0}, 2, kFoot}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

TEST(BallKickTriggerTest, StartsWithoutTargetsAndForgetsThemOnReset) {
  BallKickTrigger trigger;
  EXPECT_EQ(trigger.NextTargetPosition(), kOrigin);
  EXPECT_EQ(trigger.NextTargetSecondaryPosition(), kOrigin);
  EXPECT_EQ(trigger.statLevelHitThreshold, 10);
  EXPECT_EQ(trigger.statLevelHeadPassThreshold, 10);
  trigger.SetNextTargetPosition(kFoot, kHead);
  trigger.ResetNextTargetPosition();
  RecordingHittable ball;
  trigger.DecideKick(ball);
  EXPECT_EQ(ball.hits, 1);
}

}  // namespace
