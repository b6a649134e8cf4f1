/*
 * Checks value holders that draw a float, an integer or a vector between authored bounds. With
 * useSeed they draw from a D_Rng of their own, built from the seed at first use; without it they
 * draw from the engine's shared UniformRandom. The seeded tests therefore compare with a separate
 * D_Rng, and the unseeded ones check ranges only.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "framework/random/D_Rng.h"
#include "framework/random/RandomFloatData.h"
#include "framework/random/RandomIntData.h"
#include "framework/random/RandomVector3Data.h"
#include "platform/core/UniformRandom.h"

using namespace D_Framework;

TEST(RandomFloatData, SeededDrawsFollowTheGeneratorSequence) {
  RandomFloatData a, b;
  // Two holders with equal settings show that each has its own sequence: b still gives the first
  // value after a has drawn twice.
  for (RandomFloatData* data : {&a, &b}) {
    data->useSeed = true;
    data->seed = 0;
    data->minValue = 2;
    data->maxValue = 4;
  }
  EXPECT_NEAR(a.GetRandomValue(), 2.955494f, 1e-6f);
  EXPECT_NEAR(a.GetRandomValue(), 2.080105f, 1e-6f);
  EXPECT_EQ(b.GetRandomValue(), D_Rng(0).RollRandomFloatInRange(2, 4));
  EXPECT_EQ(a.Rng().GetPosition(), 2);

  // The explicit-bounds form draws from the same generator.
  D_Rng reference(0);
  reference.SetPosition(2);
  EXPECT_EQ(a.GetRandomValue(-1, 1), reference.RollRandomFloatInRange(-1, 1));
}

TEST(RandomFloatData, GeneratorIsMadeOnceFromTheSeedAtFirstUse) {
  RandomFloatData data;
  data.useSeed = true;
  data.seed = 5;
  data.Rng();
  data.seed = 6;  // too late: the generator exists
  EXPECT_EQ(data.Rng().GetSeed(), 5);

  // A copy carries the authored fields and starts its own sequence from position 0.
  data.minValue = 0;
  data.maxValue = 1;
  // Moves the original to position 1, so the copy's position 0 can only come from a generator of
  // its own.
  data.GetRandomValue();
  RandomFloatData copy = data;
  EXPECT_EQ(copy.Rng().GetSeed(), 6);
  EXPECT_EQ(copy.Rng().GetPosition(), 0);
}

TEST(RandomFloatData, UnseededDrawsIncludeBothBoundsAndLeaveTheGenerator) {
  // Seeds the shared generator, which makes the unseeded draws repeatable from run to run.
  engine::UniformRandom::Seed(3);
  RandomFloatData data;
  data.minValue = -1;
  data.maxValue = 1;
  for (int i = 0; i < 2000; ++i) {
    float v = data.GetRandomValue();
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(data.GetRandomValue(7, 7), 7.0f);
  EXPECT_EQ(data.Rng().GetPosition(), 0);
}

TEST(RandomIntData, MaximumIsNotDrawnEitherWay) {
  engine::UniformRandom::Seed(11);
  RandomIntData unseeded;
  unseeded.minValue = 3;
  unseeded.maxValue = 5;
  // Copied before the seed is switched on, so both holders have the bounds 3 and 5.
  RandomIntData seeded = unseeded;
  seeded.useSeed = true;
  seeded.seed = 0;

  std::set<int32_t> fromEngine, fromSeed;
  for (int i = 0; i < 2000; ++i) {
    fromEngine.insert(unseeded.GetRandomValue());
    fromSeed.insert(seeded.GetRandomValue());
  }
  // 3 + u * 2 is cut to 3 or 4, and 2000 draws are plenty to meet both.
  EXPECT_EQ(fromEngine, (std::set<int32_t>{3, 4}));
  EXPECT_EQ(fromSeed, (std::set<int32_t>{3, 4}));

  RandomIntData sequence;
  sequence.useSeed = true;
  // No seed is set here, yet 4, 0, 3 is how D_Rng starts for seed 0, so that is the default.
  EXPECT_EQ(sequence.GetRandomValue(0, 9), 4);
  EXPECT_EQ(sequence.GetRandomValue(0, 9), 0);
  EXPECT_EQ(sequence.GetRandomValue(0, 9), 3);
}

TEST(RandomVector3Data, SeededDrawAdvancesByThreeXFirst) {
  RandomVector3Data data;
  data.useSeed = true;
  data.seed = 21;
  // Each axis has a different range, so swapped components or a changed draw order would be
  // noticed.
  data.minValue = {0, -10, 100};
  data.maxValue = {1, 10, 200};

  D_Rng reference(21);
  for (int draw = 0; draw < 3; ++draw) {
    engine::Vector3 v = data.GetRandomValue();
    EXPECT_EQ(data.Rng().GetPosition(), 3 * (draw + 1));
    EXPECT_EQ(v.x, reference.RollRandomFloatInRange(0, 1));
    EXPECT_EQ(v.y, reference.RollRandomFloatInRange(-10, 10));
    EXPECT_EQ(v.z, reference.RollRandomFloatInRange(100, 200));
  }
}

TEST(RandomVector3Data, UnseededComponentsStayInTheirOwnRanges) {
  engine::UniformRandom::Seed(8);
  RandomVector3Data data;
  data.minValue = {0, -10, 100};
  data.maxValue = {1, 10, 200};
  for (int i = 0; i < 1000; ++i) {
    engine::Vector3 v = data.GetRandomValue();
    for (int c = 0; c < 3; ++c) {
      ASSERT_GE(v[c], data.minValue[c]);
      ASSERT_LE(v[c], data.maxValue[c]);
    }
  }
}
