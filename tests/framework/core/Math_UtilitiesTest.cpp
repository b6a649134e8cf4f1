/*
 * Checks the framework's range mapping and its float-to-integer conversion against tables of
 * worked values. The float, mixed and integer forms of Remap are called with values inside,
 * outside and at the ends of their ranges, with reversed ranges and with empty ones. The integer
 * form needs both halves: its result must truncate as TruncateToIntClamped does and stay inside 32
 * bits.
 */
#include "framework/core/Math_Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using D_Framework::TruncateToIntClamped;
using D_Framework::Math_Utilities::Remap;

TEST(Remap, FloatMapsAndClamps) {
  struct Case {
    float value, aLow, aHigh, bLow, bHigh, expected;
  };
  // Either range may run downwards: 2 in [4, 0] is (2 - 4) / (0 - 4) = 0.5, so 50 of [0, 100].
  const Case cases[] = {
      {5, 0, 10, 0, 100, 50}, {-5, 0, 10, 0, 100, 0}, {15, 0, 10, 0, 100, 100},  {3, 3, 3, 7, 9, 7},
      {2, 4, 0, 0, 100, 50},  {0, 4, 0, 0, 100, 100}, {2.5f, 0, 10, 100, 0, 75}, {-1, -2, 0, -10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Remap(c.value, c.aLow, c.aHigh, c.bLow, c.bHigh), c.expected)
        << c.value << " in [" << c.aLow << ", " << c.aHigh << "] -> [" << c.bLow << ", " << c.bHigh << "]";
  }
}

TEST(Remap, EmptyInputRangeGivesLowEvenForNonFiniteValues) {
  EXPECT_EQ(Remap(std::numeric_limits<float>::infinity(), 1.0f, 1.0f, -4.0f, 4.0f), -4.0f);
  EXPECT_EQ(Remap(5, 1.0f, 1.0f, -4.0f, 4.0f), -4.0f);
}

TEST(Remap, MixedTakesAnIntegerValue) {
  float result = Remap(int32_t{1}, 0.0f, 3.0f, 0.0f, 10.0f);
  // Exact equality pins the order of the arithmetic: the fraction 1/3 is formed first, then scaled
  // by 10.
  EXPECT_EQ(result, 10.0f * (1.0f / 3.0f));
  EXPECT_EQ(Remap(int32_t{7}, 0.0f, 5.0f, 1.0f, 2.0f), 2.0f);
}

TEST(Remap, IntegerTruncatesTowardZero) {
  struct Case {
    int32_t value, aLow, aHigh, bLow, bHigh, expected;
  };
  // 2 of 3 onto [0, 10] is 6.67 and gives 6, where rounding would give 7; onto [0, -10] it gives
  // -6, where flooring would give -7.
  const Case cases[] = {
      {1, 0, 3, 0, 10, 3},   {2, 0, 3, 0, 10, 6},    {1, 0, 3, 0, -10, -3},
      {2, 0, 3, 0, -10, -6}, {5, 0, 10, 0, 100, 50}, {9, 3, 3, 7, 9, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Remap(c.value, c.aLow, c.aHigh, c.bLow, c.bHigh), c.expected) << c.value << " of " << c.aHigh;
  }
}

TEST(Remap, IntegerStaysInsideTheOutputRangeAtTheThirtyTwoBitEnds) {
  // float(INT32_MAX) is 2^31, one past the range: the conversion saturates instead of wrapping.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(Remap(1, 0, 1, 0, kMax), kMax);
  EXPECT_EQ(Remap(0, 0, 1, kMin, kMax), kMin);
}

TEST(TruncateToIntClamped, TruncatesAndSaturates) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    float value;
    int32_t expected;
  };
  const Case cases[] = {
      {3.33f, 3},
      {6.67f, 6},
      {-3.33f, -3},
      {-0.9f, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {2147483648.0f, kMax},
      {-2147483648.0f, kMin},
      {std::numeric_limits<float>::infinity(), kMax},
      {-std::numeric_limits<float>::infinity(), kMin},
      {std::nanf(""), kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToIntClamped(c.value), c.expected) << c.value;
}
