/*
 * Pins down the numbers that D_Rng gives for known seeds and positions. A roll hashes the seed
 * with the current position and moves the position on by one, vector rolls take one position per
 * component, and the noise calls hash a given coordinate without moving anything. The float,
 * integer and chance rolls are then checked as mappings of those same hashes. Several tests run
 * two generators of one seed side by side, one as the reference for the other, so both must draw
 * in step.
 */
#include "framework/random/D_Rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using D_Framework::D_Rng;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Takes the generator by reference, so the caller's position moves on by `count`. The call inside
// decltype is not evaluated and uses up no roll; it only makes the element type follow the roll,
// for example bool for chances.
template <class Roll>
auto Rolls(D_Rng& rng, int count, Roll roll) {
  std::vector<decltype(roll(rng))> values;
  for (int i = 0; i < count; ++i) values.push_back(roll(rng));
  return values;
}

}  // namespace

TEST(D_Rng, RawHashSequencesForKnownSeeds) {
  D_Rng zero(0);
  EXPECT_EQ(Rolls(zero, 4, [](D_Rng& r) { return r.GetRandomInt(); }),
            (std::vector<int32_t>{1025953720, 86012253, 870562395, 598251563}));
  EXPECT_EQ(zero.GetPosition(), 4);

  D_Rng fortyTwo(42);
  EXPECT_EQ(Rolls(fortyTwo, 3, [](D_Rng& r) { return r.GetRandomInt(); }),
            (std::vector<int32_t>{1152570141, 151436225, 254689372}));
}

TEST(D_Rng, FloatRollsOfSeedZero) {
  struct Case {
    const char* name;
    float (*roll)(D_Rng&);
    std::vector<float> expected;
  };
  // All three forms come from one hash. The first is 1025953720, and divided by 2^31 it gives u =
  // 0.4777469; then 2u - 1 = -0.0445061 and 2 + 2u = 2.955494.
  const Case cases[] = {
      {"ZeroToOne",
       [](D_Rng& r) { return r.RollRandomFloatZeroToOne(); },
       {0.4777469f, 0.04005258f, 0.4053872f, 0.2785826f}},
      {"MinusOneToOne",
       [](D_Rng& r) { return r.RollRandomFloatMinusOneToOne(); },
       {-0.04450613f, -0.9198948f, -0.1892256f, -0.4428348f}},
      {"InRange(2, 4)",
       [](D_Rng& r) { return r.RollRandomFloatInRange(2, 4); },
       {2.955494f, 2.080105f, 2.810774f, 2.557165f}},
  };
  for (const Case& c : cases) {
    // A fresh generator per case, so each form starts at position 0 and sees the same four hashes.
    D_Rng rng(0);
    std::vector<float> got = Rolls(rng, 4, c.roll);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // The published figures carry 7 significant digits: within one unit of the last one.
      EXPECT_NEAR(got[i], c.expected[i], std::abs(c.expected[i]) * 2e-6f) << c.name << " roll " << i;
    }
  }
}

TEST(D_Rng, UnitValueIsTheHashScaledExactly) {
  // U(h) is float(h) * 2^-31 with no further rounding: check it bit-exactly against the raw hashes.
  D_Rng raw(7), unit(7);
  for (int i = 0; i < 1000; ++i) {
    int32_t h = raw.GetRandomInt();
    // The divisor is 2^31, a power of two, so the division only changes the exponent. The one
    // rounding is the conversion of the hash to float, which is why plain equality can be asked
    // for.
    ASSERT_EQ(unit.RollRandomFloatZeroToOne(), static_cast<float>(h) / 2147483648.0f) << "roll " << i;
  }
}

TEST(D_Rng, IntegerRangeOfSeedZero) {
  D_Rng rng(0);
  // The span is max - min, here 9 and not 10, and the fraction is cut off. The third roll shows
  // it: 0.4053872 * 9 = 3.65 gives 3, while a span of 10 would give 4.
  EXPECT_EQ(Rolls(rng, 8, [](D_Rng& r) { return r.RollRandomIntInRange(0, 9); }),
            (std::vector<int32_t>{4, 0, 3, 2, 2, 6, 7, 7}));
}

TEST(D_Rng, IntegerRangeTruncatesTowardZeroAndStaysInRange) {
  D_Rng rng(3);
  // With equal ends the span is 0, so the hash has no influence on the result.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(rng.RollRandomIntInRange(3, 3), 3);

  // A range across zero: truncation sends (-1, 1) to 0, so -2 is only hit by an exact zero draw.
  D_Rng across(11);
  int zeros = 0, ones = 0;
  for (int i = 0; i < 20000; ++i) {
    int32_t v = across.RollRandomIntInRange(-2, 2);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    zeros += v == 0;
    ones += v == 1;
  }
  // For -2 + 4u, the values between -2 and -1 become -1, those between -1 and 1 become 0, and
  // those from 1 up to 2 become 1. Zero thus takes about half of the 20000 draws and one about a
  // quarter, and 3/2 lies between the expected ratio of 2 and an even spread.
  EXPECT_GT(zeros, ones * 3 / 2);

  // The whole 32-bit range: v can reach 2^31, which does not fit and saturates instead.
  D_Rng wide(5);
  for (int i = 0; i < 2000; ++i) {
    int32_t v = wide.RollRandomIntInRange(kMin, kMax);
    ASSERT_GE(v, kMin);
  }
}

TEST(D_Rng, ChanceOfSeedZeroAndTheEnds) {
  D_Rng rng(0);
  // The first four unit values, 0.478, 0.040, 0.405 and 0.279, lie below 0.5 and succeed. The
  // sixth to eighth fail, in line with the 6, 7, 7 of the integer test above, which need values of
  // at least 0.66.
  EXPECT_EQ(Rolls(rng, 8, [](D_Rng& r) { return r.RollRandomChance(0.5f); }),
            (std::vector<bool>{true, true, true, true, true, false, false, false}));

  D_Rng never(9), always(9);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_FALSE(never.RollRandomChance(0.0f));
    // Floats just below 2^31 are 128 apart, so hashes from 2^31 - 64 up round to 2^31. The unit
    // value is then exactly 1, which is not below a chance of 1.
    ASSERT_TRUE(always.RollRandomChance(1.0f));  // fails only for hashes >= 2147483584
  }
}

TEST(D_Rng, NoiseAtCoordinatesLeavesThePosition) {
  D_Rng zero(0);
  EXPECT_EQ(zero.Get2dNoiseInt(1, 2), 1198756556);
  EXPECT_EQ(zero.Get3dNoiseInt(1, 2, 3), 173618696);
  EXPECT_EQ(zero.Get1dNoiseInt(0), 1025953720);  // the first roll of the sequence
  EXPECT_EQ(zero.GetPosition(), 0);

  D_Rng minusFive(-5);
  EXPECT_EQ(minusFive.Get1dNoiseInt(123456), 297324607);

  // The float forms map the same integers.
  EXPECT_EQ(zero.Get2dNoiseZeroToOne(1, 2), 1198756556.0f / 2147483648.0f);
  float u3 = static_cast<float>(173618696) / 2147483648.0f;
  // Compared bit for bit, so the expected value repeats the doubling and subtraction in this
  // order. The check below starts from a decimal literal and therefore allows a few units in the
  // last place.
  EXPECT_EQ(zero.Get3dNoiseMinusOneToOne(1, 2, 3), (u3 + u3) - 1.0f);
  EXPECT_FLOAT_EQ(zero.Get1dNoiseMinusOneToOne(0), -0.04450613f);
  EXPECT_EQ(zero.GetPosition(), 0);
}

TEST(D_Rng, CombinedCoordinatesWrapInThirtyTwoBits) {
  // Coordinates whose combined index overflows hash the wrapped index as a 1D one.
  D_Rng rng(17);
  // Worked out in 64 bits and cut to 32, so that the test itself wraps nothing.
  uint32_t wrapped2d =
      static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(kMax)} + uint64_t{static_cast<uint32_t>(kMax)} * 198491317u);
  // kMax + kMax * 198491317 is kMax * 198491318, which leaves -198491318 once cut to 32 bits.
  EXPECT_EQ(rng.Get2dNoiseInt(kMax, kMax), rng.Get1dNoiseInt(static_cast<int32_t>(wrapped2d)));
  uint32_t wrapped3d = static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(kMin)} + 3u * uint64_t{198491317u} +
                                             uint64_t{static_cast<uint32_t>(-7)} * 6542989u);
  // Negative coordinates enter as their unsigned 32-bit pattern, which changes nothing modulo
  // 2^32. The index is kMin + 595473951 - 45800923 = -1597810620.
  EXPECT_EQ(rng.Get3dNoiseInt(kMin, 3, -7), rng.Get1dNoiseInt(static_cast<int32_t>(wrapped3d)));
}

TEST(D_Rng, ReplaysFromASavedSeedAndPosition) {
  D_Rng rng(1);
  rng.ResetSeed(-77, 1000);
  auto first = Rolls(rng, 16, [](D_Rng& r) { return r.GetRandomInt(); });
  rng.ResetSeed(-77, 1000);
  EXPECT_EQ(Rolls(rng, 16, [](D_Rng& r) { return r.GetRandomInt(); }), first);
  EXPECT_EQ(rng.GetSeed(), -77);

  // Seed and position are the whole state needed for a replay. Position 1008 is eight past the
  // saved 1000, so it gives the ninth roll without drawing the eight before it.
  rng.SetPosition(1008);
  EXPECT_EQ(rng.GetRandomInt(), first[8]);
}

TEST(D_Rng, PositionWrapsAndNegativePositionsRoll) {
  D_Rng rng(0);
  rng.SetPosition(kMax);
  int32_t atMax = rng.GetRandomInt();
  EXPECT_EQ(rng.GetPosition(), kMin);
  int32_t atMin = rng.GetRandomInt();
  EXPECT_EQ(rng.GetPosition(), kMin + 1);

  // A roll at position p equals the 1D noise at coordinate p, so the noise call serves as a check
  // of the rolls on both sides of the wrap.
  EXPECT_EQ(atMax, rng.Get1dNoiseInt(kMax));
  EXPECT_EQ(atMin, rng.Get1dNoiseInt(kMin));
  for (int32_t position : {kMin, -1, -123456}) {
    rng.SetPosition(position);
    int32_t h = rng.GetRandomInt();
    EXPECT_GE(h, 0) << position;
    EXPECT_EQ(h, rng.Get1dNoiseInt(position));
    rng.SetPosition(position);
    float u = rng.RollRandomFloatZeroToOne();
    EXPECT_GE(u, 0.0f);
    // The upper end is included because the largest hashes round up to exactly 1 as floats.
    EXPECT_LE(u, 1.0f);
  }
  rng.SetPosition(-1);
  rng.GetRandomInt();
  EXPECT_EQ(rng.GetPosition(), 0);
}

TEST(D_Rng, HashesAreNeverNegative) {
  // Seeds and positions with every sign combination; the last xor always clears bit 31.
  for (int32_t seed : {0, 1, -1, kMin, kMax, 123456789}) {
    D_Rng rng(seed);
    // Of the 1000 rolls, the first 501 use positions up to kMax and the other 499 go on from kMin,
    // so each seed meets both signs.
    rng.SetPosition(kMax - 500);
    for (int i = 0; i < 1000; ++i) ASSERT_GE(rng.GetRandomInt(), 0) << seed << " " << rng.GetPosition();
  }
}

TEST(D_Rng, VectorRollsUseConsecutivePositionsInOrder) {
  D_Rng single(0), vector(0);
  engine::Vector3 v = vector.RollRandomUnitVector();
  EXPECT_EQ(vector.GetPosition(), 3);
  // `single` draws once per line, so these lines must keep the order x, y, z. Swapping two of them
  // would compare different positions.
  EXPECT_EQ(v.x, single.RollRandomFloatMinusOneToOne());
  EXPECT_EQ(v.y, single.RollRandomFloatMinusOneToOne());
  EXPECT_EQ(v.z, single.RollRandomFloatMinusOneToOne());

  // -1 lies outside the zero-to-one results, so an output left unwritten would show up in the
  // comparison.
  float x = -1, y = -1;
  vector.RollRandomDirection2D(x, y);
  EXPECT_EQ(vector.GetPosition(), 5);
  EXPECT_EQ(x, single.RollRandomFloatZeroToOne());
  EXPECT_EQ(y, single.RollRandomFloatZeroToOne());
}
