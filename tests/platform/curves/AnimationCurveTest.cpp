/*
 * Builds curves from keys or through the Linear and Constant helpers and compares sampled values
 * with results worked out by hand. Between two keys the value follows a cubic shaped by the left
 * key's out tangent and the right key's in tangent; outside the keys the nearest end value holds.
 * ExpectSamples does the comparing, and the last two tests also capture the log, because invalid
 * keys are reported there and not thrown.
 */
#include "platform/curves/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/TestLog.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Sample {
  float t;
  float expected;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
  // The time is added to the message because one call checks many samples and the line number
  // alone wouldn't tell which of them failed.
  for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.t), s.expected, 1e-5f) << "t = " << s.t;
}
}  // namespace

TEST(AnimationCurve, EmptyCurveIsZeroAndOneKeyIsItsValueEverywhere) {
  ExpectSamples(AnimationCurve(), {{-5, 0}, {0, 0}, {3, 0}});
  // A key lists time, value, in tangent and out tangent. With a single key there is no segment, so
  // the tangents 1 and -4 have no effect.
  ExpectSamples(AnimationCurve({{2, 7, 1, -4}}), {{-100, 7}, {2, 7}, {100, 7}});
}

TEST(AnimationCurve, LinearFollowsTheLineAndHoldsItsEnds) {
  AnimationCurve line = AnimationCurve::Linear(1, 10, 5, 2);  // slope -2
  // At 4.5 the line has run for 3.5 units from its start, so the value is 10 - 2 * 3.5 = 3.
  ExpectSamples(line, {{-3, 10}, {1, 10}, {2, 8}, {3, 6}, {4.5f, 3}, {5, 2}, {9, 2}});
  // The points may come in either order.
  ExpectSamples(AnimationCurve::Linear(5, 2, 1, 10), {{2, 8}, {4.5f, 3}});
}

TEST(AnimationCurve, LinearWithBothPointsAtOneTimeIsAStep) {
  AnimationCurve step = AnimationCurve::Linear(2, 1, 2, 3);
  // At exactly the shared time the second point already applies, so the step is closed on its
  // right side.
  ExpectSamples(step, {{1.9f, 1}, {2, 3}, {4, 3}});
}

TEST(AnimationCurve, ConstantIsItsValueInsideAndOutside) {
  ExpectSamples(AnimationCurve::Constant(0, 4, 2.5f), {{-1, 2.5f}, {0, 2.5f}, {1.3f, 2.5f}, {4, 2.5f}, {8, 2.5f}});
}

TEST(AnimationCurve, HermiteSegmentScalesTangentsByTheSegmentLength) {
  // Segment of length 2 from (0, 0) leaving with slope 2 to (2, 1) arriving with slope -1.
  // s = 0.5:  h00 0.5, h10 0.125, h01 0.5, h11 -0.125
  //   value = 0.125 * (2 * 2) + 0.5 * 1 - 0.125 * (2 * -1) = 1.25
  // s = 0.25: h10 0.140625, h01 0.15625, h11 -0.046875
  //   value = 0.140625 * 4 + 0.15625 - 0.046875 * -2 = 0.8125
  AnimationCurve curve({{0, 0, 0, 2}, {2, 1, -1, 0}});
  ExpectSamples(curve, {{0, 0}, {0.5f, 0.8125f}, {1, 1.25f}, {2, 1}});
}

TEST(AnimationCurve, KeysAreSortedWhateverTheAuthoredOrder) {
  AnimationCurve curve({{4, 8, 0, 0}, {0, 0, 2, 2}, {2, 4, 2, 2}});
  // An ASSERT, because the lines below index into the keys.
  ASSERT_EQ(curve.Keys().size(), 3u);
  EXPECT_EQ(curve.Keys()[0].time, 0);
  EXPECT_EQ(curve.Keys()[2].time, 4);
  // Left segment: tangents of 2 match its chord, so its middle lies on the line (2).
  // Right segment, s 0.5: 0.5 * 4 + 0.125 * (2 * 2) + 0.5 * 8 - 0.125 * (2 * 0) = 6.5.
  ExpectSamples(curve, {{-1, 0}, {1, 2}, {2, 4}, {3, 6.5f}, {5, 8}});
}

TEST(AnimationCurve, InfiniteTangentOnEitherSideHoldsTheLeftValue) {
  // Either the left key's out tangent or the right key's in tangent is enough, with either sign.
  // The value stays at 1 up to 0.999 and jumps to 5 at the right key itself.
  AnimationCurve outInfinite({{0, 1, 0, kInfinity}, {1, 5, 0, 0}});
  AnimationCurve inInfinite({{0, 1, 0, 0}, {1, 5, -kInfinity, 0}});
  for (const AnimationCurve* curve : {&outInfinite, &inInfinite}) {
    ExpectSamples(*curve, {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}, {2, 5}});
  }
}

TEST(AnimationCurve, AddKeyInsertsInOrderAndRefusesInvalidKeysWithAnError) {
  testing_support::QuietCapture log;
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
  EXPECT_TRUE(curve.AddKey({1, 5, 0, 0}));
  ExpectSamples(curve, {{1, 5}, {2, 2}});
  EXPECT_FALSE(curve.AddKey({std::numeric_limits<float>::quiet_NaN(), 1, 0, 0}));
  EXPECT_FALSE(curve.AddKey({3, kInfinity, 0, 0}));
  // Two keys from Linear and the one accepted above; a refused key leaves the curve unchanged.
  EXPECT_EQ(curve.Keys().size(), 3u);
  EXPECT_EQ(log.CountPrefix("AnimationCurve: key at"), 2);
}

TEST(AnimationCurve, InvalidAuthoredKeysAreLeftOutAndNamed) {
  testing_support::QuietCapture log;
  AnimationCurve curve({{0, 1, 0, 0}, {1, 2, std::numeric_limits<float>::quiet_NaN(), 0}});
  EXPECT_EQ(curve.Keys().size(), 1u);
  EXPECT_TRUE(log.Contains("AnimationCurve: key 1 left out: in tangent must be a number"));
  // A time that is not a number still gives the value of the one remaining key, so NaN doesn't
  // spread into the result.
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1);
}
