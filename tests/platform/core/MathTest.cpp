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
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, EqualityThreshold) {
  EXPECT_TRUE(ApproximatelyEqual(Vector3(0, 0, 0), Vector3(9e-6f, 0, 0)));
  EXPECT_FALSE(ApproximatelyEqual(Vector3(0, 0, 0), Vector3(1.1e-5f, 0, 0)));
}
