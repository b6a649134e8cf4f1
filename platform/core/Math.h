#pragma once
// Vectors, quaternions and colours. Left-handed, y up, x right, z forward.
// Euler angles are degrees; Euler (x, y, z) applies z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

/// RGBA, each in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};
inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kBack{0, 0, -1};

/// Vector equality of the engine: the squared length of the difference is below 9.99999944e-11.
bool ApproximatelyEqual(const Vector3& a, const Vector3& b);
bool ApproximatelyEqual(const Vector2& a, const Vector2& b);

/// The identity rotation.
Quaternion IdentityRotation();
/// Rotation from Euler angles in degrees: z first, then x, then y.
Quaternion FromEuler(const Vector3& eulerDegrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& rotation);
/// Rotation of `angleDegrees` about `axis` (need not be normalised; zero gives identity).
Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
/// Rotates `v` by `q`.
Vector3 Rotate(const Quaternion& q, const Vector3& v);

float Dot(const Vector3& a, const Vector3& b);
float Length(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Normalized(const Vector3& v);
/// `q` scaled to unit length (the identity for a zero quaternion), as rotations drift after many products.
Quaternion Normalized(const Quaternion& q);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float Lerp(float a, float b, float t);
float Clamp01(float v);

}  // namespace engine
