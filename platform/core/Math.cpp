/*
 * Compares, builds and converts vectors and rotations with free functions that keep no state.
 * Angles enter and leave in degrees and become radians only around the glm and trigonometry calls.
 * FromEuler composes three AngleAxis turns, and ToEuler reads the same order of turns back out of
 * the rotation's matrix.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kEqualityEpsilonSq = 9.99999944e-11f;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// std::fmod keeps the sign of its input, so a negative remainder is moved up one turn: -450 gives
// -90, then 270.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped = 0.0f;  // -1e-8 + 360 rounds up to 360
  return wrapped;
}
}  // namespace

bool ApproximatelyEqual(const Vector3& a, const Vector3& b) {
  Vector3 d = a - b;
  return glm::dot(d, d) < kEqualityEpsilonSq;
}

bool ApproximatelyEqual(const Vector2& a, const Vector2& b) {
  Vector2 d = a - b;
  return glm::dot(d, d) < kEqualityEpsilonSq;
}

Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

Quaternion AngleAxis(float angleDegrees, const Vector3& axis) {
  float len = glm::length(axis);
  if (len <= 0) return IdentityRotation();
  return glm::angleAxis(angleDegrees * kDegToRad, axis / len);
}

Quaternion FromEuler(const Vector3& e) {
  // Applied to a vector: z first, then x, then y.
  return AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
}

Vector3 ToEuler(const Quaternion& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
  // For R = Ry * Rx * Rz: row1 col2 = -sin x; row0 col2 / row2 col2 give y; row1 col0 / row1 col1 give z.
  float sinX = -m[2][1];
  // Rounding can push the sine slightly past 1, where std::asin would return NaN.
  sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
  float x = std::asin(sinX);
  float y, z;
  if (std::fabs(sinX) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at 90 or 270 degrees, y and z turn about the same axis, so z is set to 0 and y takes
    // both: x 90, y 30, z 10 comes back as x 90, y 20, z 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
float Length(const Vector3& v) { return glm::length(v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

Vector3 Normalized(const Vector3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vector3(0);
}

Quaternion Normalized(const Quaternion& q) { return glm::normalize(q); }

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace engine
