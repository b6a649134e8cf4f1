/*
 * Checks the order of Euler rotations, the range of angles read back, and the vector and
 * quaternion helpers at ordinary and degenerate values. Rotations are compared by their effect,
 * since different numbers can describe one turn.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Math, EulerAppliesZThenXThenY) {
  // 90 about z turns right into up; 90 about x then turns up into back... checked against matrices.
  Quaternion q = FromEuler({0, 90, 0});
  EXPECT_TRUE(ApproximatelyEqual(Rotate(q, kForward), Vector3(1, 0, 0)));
  Quaternion zx = FromEuler({90, 0, 90});
  // z first: right -> up; then x (90): up -> forward.
  EXPECT_TRUE(ApproximatelyEqual(Rotate(zx, kRight), Vector3(0, 0, 1)));
}

TEST(Math, EulerRoundTripsInto0To360) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 5, 270}, {-30, -45, -60}, {0, 0, 0}, {45, 180, 90}};
  for (const Vector3& e : cases) {
    Vector3 back = ToEuler(FromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    Quaternion a = FromEuler(e), b = FromEuler(back);
    // q and -q are the same rotation, so the absolute value of the dot product is what must be
    // near 1. The angles themselves may differ: -30 cannot come back as it is.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, DotOfVectors) {
  struct Case {
    Vector3 a, b;
    float dot;
  };
  const Case cases[] = {
      {kRight, kUp, 0}, {{1, 2, 3}, {4, -5, 6}, 12}, {{2, 0, 0}, {-3, 0, 0}, -6}, {{0, 0, 0}, {7, 8, 9}, 0}};
  for (const Case& c : cases) EXPECT_EQ(Dot(c.a, c.b), c.dot) << c.a.x << "," << c.a.y << "," << c.a.z;
}

TEST(Math, NormalizedRotationKeepsItsTurn) {
  const Quaternion turn = FromEuler({10, 70, 20});
  // Scaling all four parts by 1.5 changes the length but not the turn.
  const Quaternion drifted(turn.w * 1.5f, turn.x * 1.5f, turn.y * 1.5f, turn.z * 1.5f);
  const Quaternion unit = Normalized(drifted);
  EXPECT_NEAR(glm::length(unit), 1.0f, 1e-6f);
  EXPECT_TRUE(ApproximatelyEqual(Rotate(unit, kForward), Rotate(turn, kForward)));
  EXPECT_EQ(Normalized(Quaternion(0, 0, 0, 0)), IdentityRotation()) << "a zero quaternion";
}

TEST(Math, EqualityThreshold) {
  // The two values lie just below and just above 1e-5.
  EXPECT_TRUE(ApproximatelyEqual(Vector3(0, 0, 0), Vector3(9e-6f, 0, 0)));
  EXPECT_FALSE(ApproximatelyEqual(Vector3(0, 0, 0), Vector3(1.1e-5f, 0, 0)));
}
