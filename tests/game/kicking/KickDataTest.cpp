/*
 * Checks the random and fixed values that shape a kick: torque, arc height, arc offset, spread,
 * flight time and force. The random ones come from one generator per KickData, whose position
 * moves on with each roll, so the order of calls decides which roll a value gets. Tests fix the
 * seed and position, then compare with a second generator drawing in the same order or with bounds
 * worked out by hand. Flight time takes no roll, and logging must not disturb the sequence.
 */
#include "game/kicking/KickData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/random/D_Rng.h"
#include "platform/core/UniformRandom.h"
#include "tests/support/TestLog.h"

using D_Framework::D_Rng;
using engine::AnimationCurve;

namespace {

// Curves whose bounds differ with accuracy, so a roll shows which accuracy it read.
KickData MakeTuning() {
  KickData data;
  data.initialArcHeight = 0.5f;
  data.arcHeightMinValue = AnimationCurve::Linear(0, 1, 10, 3);
  data.arcHeightMaxValue = AnimationCurve::Linear(0, 4, 10, 2);
  data.initialArcOffset = 1;
  data.arcOffsetMinValue = AnimationCurve::Linear(0, -2, 10, 0);
  data.arcOffsetMaxValue = AnimationCurve::Linear(0, 3, 10, 0);
  return data;
}

// The seven rolls of one ball.
struct BallRolls {
  engine::Vector3 torque;
  float height, offset, spread;
};

// The ranges MakeTuning gives at one accuracy, worked out by hand: the height curves run from 1
// to 3 and from 4 to 2 over accuracy 0..10, the offset curves from -2 to 0 and from 3 to 0, each
// offset bound pushed 1 further from zero, and the spread's half width is 15 - 1.25 x accuracy.
struct HandWorkedRanges {
  // Accuracy is where the curves are read; the other fields are the final roll bounds, except that
  // the initial height 0.5 is still to be added to the height.
  float accuracy;
  float heightLow, heightHigh;
  float offsetLow, offsetHigh;
  float spreadHalfWidth;
};
// At accuracy 2 the heights are 1 + 0.4 and 4 - 0.4. The offsets are -2 + 0.4 = -1.6 and 3 - 0.6 =
// 2.4, pushed out to -2.6 and 3.4, and the spread is 15 - 2.5.
constexpr HandWorkedRanges kAtTwo{2.0f, 1.4f, 3.6f, -2.6f, 3.4f, 12.5f};
// At 7.5 both height curves give 2.5, so every height is 0.5 + 2.5 = 3.
constexpr HandWorkedRanges kAtSevenAndAHalf{7.5f, 2.5f, 2.5f, -1.5f, 1.75f, 5.625f};

// The rolls a ball must show: a reference generator's draws in the documented order, over the
// hand-worked ranges (torque: a direction in the unit cube times a magnitude in [0, 100]).
BallRolls ExpectedBall(D_Rng& reference, const HandWorkedRanges& ranges) {
  BallRolls r;
  // The direction takes three rolls and each later value takes one, seven in all. Separate
  // statements keep that order fixed; swapping two of them would pair the values with the wrong
  // rolls.
  const engine::Vector3 direction = reference.RollRandomUnitVector();
  const float magnitude = reference.RollRandomFloatInRange(0, 100);
  r.torque = direction * magnitude;
  r.height = 0.5f + reference.RollRandomFloatInRange(ranges.heightLow, ranges.heightHigh);
  r.offset = reference.RollRandomFloatInRange(ranges.offsetLow, ranges.offsetHigh);
  r.spread = reference.RollRandomFloatInRange(-ranges.spreadHalfWidth, ranges.spreadHalfWidth);
  return r;
}

// Calls the four getters in the same order as ExpectedBall draws; the comparison holds only while
// both agree.
BallRolls RollBall(KickData& data, float accuracy) {
  BallRolls r;
  r.torque = data.GetTorqueVector();
  r.height = data.GetArcHeightValue(accuracy);
  r.offset = data.GetArcOffsetValue(accuracy);
  r.spread = data.GetSpreadValue(accuracy);
  return r;
}

// Exact equality is right here because both sides come from the same code with the same seed.
void ExpectSame(const BallRolls& a, const BallRolls& b) {
  EXPECT_EQ(a.torque, b.torque);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.spread, b.spread);
}

// Hand-worked bounds may differ from the curves' evaluation in the last bit.
void ExpectClose(const BallRolls& actual, const BallRolls& expected) {
  EXPECT_EQ(actual.torque, expected.torque);
  EXPECT_NEAR(actual.height, expected.height, 1e-5f);
  EXPECT_NEAR(actual.offset, expected.offset, 1e-5f);
  EXPECT_NEAR(actual.spread, expected.spread, 1e-5f);
}

}  // namespace

TEST(KickDataTest, NewAssetStartsWithTheDocumentedDefaults) {
  KickData data;
  EXPECT_EQ(data.Name(), "New Kick Data");
  EXPECT_EQ(data.TypeName(), "KickData");
  EXPECT_EQ(data.initialArcHeight, 0);
  EXPECT_EQ(data.initialArcOffset, 0);
  EXPECT_EQ(data.initialBallTransitionTime, 1.5f);
  EXPECT_EQ(data.forceTransitionMultiplier, 0.05f);
  EXPECT_FALSE(data.logGeneratedValues);
}

TEST(KickDataTest, GeneratorIsSeededOnceFromTheEngineUniformRandom) {
  engine::UniformRandom::Seed(99);
  // This draw foretells the seed: after seeding with 99 again, the asset's generator gets the same
  // number from the engine's random source.
  const int expectedSeed = engine::UniformRandom::Range(0, 2147483647);
  engine::UniformRandom::Seed(99);
  KickData data;
  data.GetSpreadValue(0);
  EXPECT_EQ(data.Generator().GetSeed(), expectedSeed);
  // One spread value uses one roll, and making the generator uses none of its own.
  EXPECT_EQ(data.Generator().GetPosition(), 1);
  engine::UniformRandom::Seed(5);
  data.GetSpreadValue(0);
  EXPECT_EQ(data.Generator().GetSeed(), expectedSeed) << "the generator is made once per loaded asset";
}

TEST(KickDataTest, TwoBallsTakePositionsZeroToSixAndSevenToThirteenInTheDocumentedOrder) {
  KickData data = MakeTuning();
  data.Generator().ResetSeed(1234, 0);
  // The reference starts at position 0 like the asset's generator and is shared by both balls, so
  // the second ball is compared with rolls 7 to 13.
  D_Rng reference(1234);
  int ball = 0;
  for (const HandWorkedRanges& ranges : {kAtTwo, kAtSevenAndAHalf}) {
    SCOPED_TRACE(testing::Message() << "accuracy " << ranges.accuracy);
    const BallRolls rolled = RollBall(data, ranges.accuracy);
    ExpectClose(rolled, ExpectedBall(reference, ranges));
    EXPECT_GE(rolled.height, 0.5f + ranges.heightLow);
    EXPECT_LE(rolled.height, 0.5f + ranges.heightHigh);
    EXPECT_GE(rolled.offset, ranges.offsetLow);
    EXPECT_LE(rolled.offset, ranges.offsetHigh);
    EXPECT_LE(std::abs(rolled.spread), ranges.spreadHalfWidth);
    ++ball;
    EXPECT_EQ(data.Generator().GetPosition(), 7 * ball) << "seven rolls per ball";
  }
  data.Generator().SetPosition(4);  // the second ball's height, drawn again
  // Both height curves meet at 2.5 for this accuracy, so the range has no width and the result is
  // 3 whatever the roll.
  EXPECT_FLOAT_EQ(data.GetArcHeightValue(7.5f), 3.0f);
}

TEST(KickDataTest, TorqueIsADirectionInTheUnitCubeScaledByAtMostOneHundred) {
  KickData data;
  data.Generator().ResetSeed(77, 0);
  for (int i = 0; i < 200; ++i) {
    engine::Vector3 t = data.GetTorqueVector();
    // The limit holds for each component, not for the length: a direction near a corner of the
    // cube is longer than 1, so the torque can be longer than 100.
    for (float c : {t.x, t.y, t.z}) {
      EXPECT_LE(c, 100.0f);
      EXPECT_GE(c, -100.0f);
    }
  }
  // Four rolls for each of 200 torques: three for the direction and one for the magnitude.
  EXPECT_EQ(data.Generator().GetPosition(), 800);
}

TEST(KickDataTest, SpreadNarrowsToZeroAtTwelveAndMirrorsAboveIt) {
  KickData data;
  data.Generator().ResetSeed(4321, 0);
  for (int position = 0; position < 50; ++position) {
    data.Generator().SetPosition(position);
    EXPECT_EQ(data.GetSpreadValue(12), 0.0f);
    EXPECT_EQ(data.Generator().GetPosition(), position + 1) << "the roll happens even at zero width";
    // The position is set back before each draw so that all accuracies read the same roll and
    // differ only in their range.
    data.Generator().SetPosition(position);
    const float atEight = data.GetSpreadValue(8);
    data.Generator().SetPosition(position);
    const float atSixteen = data.GetSpreadValue(16);
    EXPECT_LE(std::abs(atEight), 5.0f);
    // The half width is 15 - 10 = 5 at accuracy 8 and 15 - 20 = -5 at 16, so the range runs
    // backwards. A roll four fifths of the way along gives -5 + 8 = 3 in the first and 5 - 8 = -3
    // in the second.
    EXPECT_EQ(atSixteen, -atEight);
    data.Generator().SetPosition(position);
    EXPECT_LE(std::abs(data.GetSpreadValue(0)), 15.0f);
  }
}

TEST(KickDataTest, ArcOffsetBoundsArePushedAwayFromZero) {
  testing_support::QuietCapture log;
  KickData flat;
  flat.initialArcOffset = 1;
  flat.arcOffsetMinValue = AnimationCurve::Constant(0, 10, 0);
  flat.arcOffsetMaxValue = AnimationCurve::Constant(0, 10, 0);
  flat.Generator().ResetSeed(8, 0);
  // A bound of exactly zero is pushed upwards, so both become 1 and the result is 1, not something
  // between -1 and 1. Values of i above 10 lie past the last key, where the curve holds its end
  // value.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(flat.GetArcOffsetValue(static_cast<float>(i)), 1.0f);

  KickData straddling;
  straddling.initialArcOffset = 1;
  straddling.logGeneratedValues = true;
  straddling.arcOffsetMinValue = AnimationCurve::Constant(0, 10, -2);
  straddling.arcOffsetMaxValue = AnimationCurve::Constant(0, 10, 3);
  straddling.Generator().ResetSeed(9, 0);
  // Both start outside the possible range of -3 to 4, so the first roll replaces them.
  float lowest = 10, highest = -10;
  for (int i = 0; i < 300; ++i) {
    float v = straddling.GetArcOffsetValue(4);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, -3.0f);
  EXPECT_LE(highest, 4.0f);
  // The outer half unit at each end is a fourteenth of the range, so 300 rolls from a fixed seed
  // are plenty to land in both.
  EXPECT_LT(lowest, -2.5f) << "the range widens below -2";
  EXPECT_GT(highest, 3.5f) << "the range widens above 3";
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Rolling arc offset in [-3..4] range"), 300);
}

TEST(KickDataTest, ArcHeightRollsOnTheRawCurvesAndAddsTheInitialHeight) {
  testing_support::QuietCapture log;
  KickData data = MakeTuning();
  data.logGeneratedValues = true;
  data.Generator().ResetSeed(31, 0);
  D_Rng reference(31);
  // At accuracy 5 the curves give 2 and 3.
  const float expected = 0.5f + reference.RollRandomFloatInRange(2, 3);
  EXPECT_EQ(data.GetArcHeightValue(5), expected);
  // The log shows the range with the initial height 0.5 added, while the roll itself is made on 2
  // to 3 and raised afterwards.
  EXPECT_TRUE(log.Contains("Rolling arc height in [2.5..3.5] range"));
}

TEST(KickDataTest, LoggingChangesNeitherResultsNorRolls) {
  testing_support::QuietCapture log;
  KickData quiet = MakeTuning(), chatty = MakeTuning();
  chatty.logGeneratedValues = true;
  quiet.Generator().ResetSeed(555, 0);
  chatty.Generator().ResetSeed(555, 0);
  // Each asset has its own generator, so it does not matter which of the two arguments is
  // evaluated first. Accuracy 11 lies past the last curve key.
  for (float accuracy : {0.0f, 3.0f, 11.0f}) ExpectSame(RollBall(quiet, accuracy), RollBall(chatty, accuracy));
  EXPECT_EQ(quiet.Generator().GetPosition(), chatty.Generator().GetPosition());
  // Three lines for three accuracies means that only the chatty asset wrote; the quiet one would
  // have doubled the count.
  EXPECT_EQ(log.CountPrefix("Rolling arc height"), 3);
  EXPECT_EQ(log.CountPrefix("Rolling arc offset"), 3);

  log.Clear();
  RollBall(quiet, 2);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(KickDataTest, FlightTimeFallsWithForceWithoutRolling) {
  KickData data;
  data.Generator().ResetSeed(3, 0);
  EXPECT_EQ(data.GetTransitionTweenDuration(0), 1.5f);
  // The force shortens the flight by 0.05 s per unit: 1.5 - 10 x 0.05 = 1.
  EXPECT_FLOAT_EQ(data.GetTransitionTweenDuration(10), 1.0f);
  data.initialBallTransitionTime = 2.25f;
  EXPECT_EQ(data.GetTransitionTweenDuration(0), 2.25f);
  // Were a roll taken here, the later values of the same ball would shift to other rolls.
  EXPECT_EQ(data.Generator().GetPosition(), 0);
}

TEST(KickDataTest, KickForceReadsTheForceCurve) {
  testing_support::QuietCapture log;
  KickData data;
  data.forceCurve = AnimationCurve::Linear(0, 10, 10, 30);
  data.logGeneratedValues = true;
  // Force 5 is halfway between the keys (0, 10) and (10, 30), which gives 20.
  EXPECT_FLOAT_EQ(data.GetKickForce(5), 20.0f);
  EXPECT_TRUE(log.Contains("Kick force 20"));
}
