#include "platform/tween/CatmullRomPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/TestLog.h"

using engine::CatmullRomPath;
using engine::Vector3;

namespace {
// Segments of very different lengths and a sharp turn, so that walking by parameter instead of
// by arc length would give slices far from equal.
const std::vector<Vector3> kUneven = {{0, 0, 0}, {1, 0, 0}, {1, 6, 2}, {-3, 6, 10}, {-3, 7, 10}};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Arc length between two fractions of `path`, walked in tiny chords.
float ArcBetween(const CatmullRomPath& path, float from, float to) {
  constexpr int kSteps = 400;
  float length = 0;
  Vector3 previous = path.PointAtFraction(from);
  for (int i = 1; i <= kSteps; ++i) {
    Vector3 next = path.PointAtFraction(from + (to - from) * i / kSteps);
    length += engine::Distance(previous, next);
    previous = next;
  }
  return length;
}

float LongestSampleInterval(const CatmullRomPath& path) {
  const std::vector<float>& d = path.SampleDistances();
  float longest = 0;
  for (size_t i = 1; i < d.size(); ++i) longest = std::max(longest, d[i] - d[i - 1]);
  return longest;
}
}  // namespace

TEST(CatmullRomPath, StartsAtTheFirstEndsAtTheLastAndPassesThroughEveryPoint) {
  CatmullRomPath path(kUneven);
  EXPECT_EQ(path.PointAtFraction(0), kUneven.front());
  EXPECT_EQ(path.PointAtFraction(1), kUneven.back());
  EXPECT_EQ(path.PointAtDistance(path.Length()), kUneven.back());
  EXPECT_EQ(path.PointAtFraction(-2), kUneven.front());
  EXPECT_EQ(path.PointAtDistance(path.Length() * 3), kUneven.back());
  for (size_t i = 0; i < kUneven.size(); ++i) {
    EXPECT_TRUE(engine::ApproximatelyEqual(path.PointAtParameter(static_cast<float>(i)), kUneven[i])) << i;
    // Each control point sits at a sample, `resolution` samples per segment.
    float distance = path.SampleDistances()[i * path.Resolution()];
    ExpectNear(path.PointAtDistance(distance), kUneven[i], 1e-5f);
  }
}

TEST(CatmullRomPath, EqualFractionSlicesCoverEqualDistances) {
  // Chords are shorter than arcs, so the table comes up short of the true length by a deficit
  // spread along the path; within a sample interval the parameter is interpolated linearly,
  // which may misplace a point by up to that interval's length. A point's true distance along
  // the path is therefore off by at most deficit + longest interval, and a slice, having two
  // ends, by twice that. Both terms are really second order in the sample spacing (a chord misses
  // its arc by the square of its length, and the speed varies little across a short interval),
  // so four times the resolution must cut the worst slice error far more than fourfold.
  constexpr int kSlices = 16;
  float worst[2] = {0, 0};
  const int resolutions[2] = {10, 40};
  for (int r = 0; r < 2; ++r) {
    CatmullRomPath path(kUneven, resolutions[r]);
    float deficit = std::max(0.0f, ArcBetween(path, 0, 1) - path.Length());
    float tolerance = 2 * (deficit + LongestSampleInterval(path));
    float expected = path.Length() / kSlices;
    for (int k = 0; k < kSlices; ++k) {
      float error = std::fabs(ArcBetween(path, float(k) / kSlices, float(k + 1) / kSlices) - expected);
      EXPECT_LE(error, tolerance) << "resolution " << resolutions[r] << " slice " << k;
      worst[r] = std::max(worst[r], error);
    }
  }
  EXPECT_LT(worst[1], worst[0] / 8) << worst[0] << " then " << worst[1];
}

TEST(CatmullRomPath, FinerResolutionMeasuresALongerPathThatConverges) {
  CatmullRomPath coarse(kUneven, 2), fine(kUneven, 50), finer(kUneven, 500);
  EXPECT_LT(coarse.Length(), fine.Length());
  EXPECT_LE(fine.Length(), finer.Length());
  EXPECT_NEAR(fine.Length(), finer.Length(), 1e-2f);
}

TEST(CatmullRomPath, ThreePointArcMatchesTheHandComputedSpline) {
  // Phantoms (-1, -1, 0) and (3, -1, 0). First segment at t = 0.5:
  // x = 0.5 * (0 + 2 * 0.5) = 0.5; y = 0.5 * (2 * 0.5 + 2 * 0.25 - 2 * 0.125) = 0.625.
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  CatmullRomPath path(points);
  ExpectNear(path.PointAtParameter(0.5f), {0.5f, 0.625f, 0}, 1e-6f);
  ExpectNear(path.PointAtParameter(1.5f), {1.5f, 0.625f, 0}, 1e-6f);
  // The arc is symmetric about x = 1, so its middle by length is the middle point.
  ExpectNear(path.PointAtFraction(0.5f), points[1], 1e-5f);
  ExpectNear(path.PointAtFraction(0.25f), {2 - path.PointAtFraction(0.75f).x, path.PointAtFraction(0.75f).y, 0}, 1e-5f);
  EXPECT_GT(path.Length(), 2 * std::sqrt(2.0f));
}

TEST(CatmullRomPath, TwoPointsMakeAStraightLineWalkedEvenly) {
  // Mirrored end tangents keep the parameter uniform along the line (a flat end tangent would
  // put parameter 0.25 at 0.203 of the way).
  CatmullRomPath path(std::vector<Vector3>{{0, 0, 0}, {4, 0, 8}});
  ExpectNear(path.PointAtParameter(0.25f), {1, 0, 2}, 1e-6f);
  ExpectNear(path.PointAtFraction(0.3f), {1.2f, 0, 2.4f}, 1e-5f);
  EXPECT_NEAR(path.Length(), std::sqrt(80.0f), 1e-5f);
}

TEST(CatmullRomPath, RebuildReusesStorageAndKeepsTheResolution) {
  CatmullRomPath path(kUneven, 7);
  const Vector3* points = path.Points().data();
  const float* samples = path.SampleDistances().data();
  const std::vector<Vector3> shorter = {{0, 0, 0}, {0, 3, 0}, {0, 3, 4}};
  ASSERT_TRUE(path.Rebuild(shorter));
  EXPECT_EQ(path.Points().data(), points);
  EXPECT_EQ(path.SampleDistances().data(), samples);
  EXPECT_EQ(path.Resolution(), 7);
  EXPECT_EQ(path.SampleDistances().size(), 2u * 7 + 1);
  EXPECT_EQ(path.PointAtFraction(1), shorter.back());
  // Rebuilding from its own points with another resolution.
  ASSERT_TRUE(path.Rebuild(path.Points(), 3));
  EXPECT_EQ(path.Points().size(), 3u);
  EXPECT_EQ(path.Points()[1], shorter[1]);
  EXPECT_EQ(path.SampleDistances().size(), 2u * 3 + 1);
}

TEST(CatmullRomPath, BadPointsOrResolutionLeaveAnEmptyPathAndSayWhy) {
  testing_support::QuietCapture log;
  CatmullRomPath one(std::vector<Vector3>{{1, 2, 3}});
  EXPECT_FALSE(one.IsValid());
  EXPECT_EQ(one.Length(), 0);
  EXPECT_EQ(one.PointAtFraction(0.5f), Vector3(0));
  EXPECT_TRUE(log.Contains("CatmullRomPath: needs at least 2 points, got 1"));

  CatmullRomPath path(kUneven);
  EXPECT_FALSE(path.Rebuild(std::vector<Vector3>{{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}}));
  EXPECT_FALSE(path.IsValid());
  EXPECT_TRUE(log.Contains("CatmullRomPath: point 1 is not a finite position"));

  EXPECT_FALSE(path.Rebuild(kUneven, 0));
  EXPECT_TRUE(log.Contains("CatmullRomPath: resolution must be at least 1, got 0"));
}

TEST(CatmullRomPath, RepeatedPointsDoNotBreakTheWalk) {
  CatmullRomPath path(std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  for (float f : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    Vector3 p = path.PointAtFraction(f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << f;
  }
  EXPECT_EQ(path.PointAtFraction(1), Vector3(2, 0, 0));
}

TEST(CatmullRomPath, APointAtADistanceDoesNotDependOnTheLookupsBefore) {
  // Lookups start where the last one ended: forward steps, steps back, jumps and the sample
  // distances themselves (repeated points give repeated ones) must find what a new path finds.
  for (const std::vector<Vector3>& points :
       {kUneven, std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}}}) {
    CatmullRomPath walked(points);
    std::vector<float> distances = walked.SampleDistances();
    const float length = walked.Length();
    for (float f : {0.01f, 0.02f, 0.3f, 0.31f, 0.29f, 0.9f, 0.05f, 0.999f, 0.5f}) distances.push_back(f * length);
    for (float d : distances) {
      const CatmullRomPath fresh(points);
      EXPECT_EQ(walked.PointAtDistance(d), fresh.PointAtDistance(d)) << d;
    }
  }
}
