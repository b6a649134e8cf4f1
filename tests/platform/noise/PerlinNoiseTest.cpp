#include "platform/noise/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestLog.h"

using engine::PerlinNoise;

TEST(PerlinNoise, StaysInZeroToOneAndIsNotFlat) {
  float lowest = 1, highest = 0;
  for (int i = -200; i <= 200; ++i) {
    for (int j = -200; j <= 200; ++j) {
      float n = PerlinNoise(i * 0.137f, j * 0.291f);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      lowest = std::min(lowest, n);
      highest = std::max(highest, n);
    }
  }
  // A real noise field uses most of its range.
  EXPECT_LT(lowest, 0.2f);
  EXPECT_GT(highest, 0.8f);
}

TEST(PerlinNoise, IsOneHalfAtEveryLatticePoint) {
  for (int x : {-300, -1, 0, 1, 7, 20, 40, 255, 256, 1000}) {
    for (int y : {-3, 0, 2, 20, 99}) EXPECT_EQ(PerlinNoise(x, y), 0.5f) << x << ", " << y;
  }
}

TEST(PerlinNoise, SmallStepsGiveSmallChanges) {
  // The field's slope stays within a few units per unit, so a 0.001 step moves the mapped value
  // far less than 0.004; a jump at a cell border would not.
  constexpr float kStep = 0.001f;
  for (int i = 0; i < 2000; ++i) {
    float x = i * 0.0173f - 10.0f, y = i * 0.0311f + 3.0f;
    float here = PerlinNoise(x, y);
    EXPECT_LT(std::fabs(PerlinNoise(x + kStep, y) - here), 0.004f);
    EXPECT_LT(std::fabs(PerlinNoise(x, y + kStep) - here), 0.004f);
  }
}

TEST(PerlinNoise, IsDeterministicAndRepeatsEvery256Units) {
  // Coordinates that survive the shift by 256 exactly.
  for (float x : {0.375f, 12.75f, -4.5f}) {
    EXPECT_EQ(PerlinNoise(x, 1.25f), PerlinNoise(x, 1.25f));
    EXPECT_EQ(PerlinNoise(x, 1.25f), PerlinNoise(x + 256.0f, 1.25f - 256.0f));
  }
  EXPECT_NE(PerlinNoise(0.375f, 1.25f), PerlinNoise(0.375f, 1.75f));
}

TEST(PerlinNoise, HugeCoordinatesStayInRangeAndNonFiniteOnesAreReported) {
  testing_support::QuietCapture log;
  float huge = PerlinNoise(3.0e9f, -7.5e12f);
  EXPECT_GE(huge, 0.0f);
  EXPECT_LE(huge, 1.0f);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 0), 0.5f);
  EXPECT_EQ(PerlinNoise(0, std::numeric_limits<float>::infinity()), 0.5f);
  EXPECT_EQ(log.CountPrefix("PerlinNoise: coordinates must be finite numbers"), 2);
}
