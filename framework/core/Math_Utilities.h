#pragma once
// Range mapping and float-to-integer conversion, every step in 32-bit float.

#include <cmath>
#include <cstdint>
#include <limits>

namespace D_Framework {

/// Truncates toward zero (3.7 gives 3, -3.7 gives -3). Values beyond the 32-bit range saturate
/// at its ends and NaN gives the smallest integer, so no input is undefined behaviour.
inline int32_t TruncateToIntClamped(float value) {
  // 2^31 is exactly representable; every float below it (and at or above -2^31) fits in int32_t.
  constexpr float kTwoPow31 = 2147483648.0f;
  if (std::isnan(value)) return std::numeric_limits<int32_t>::min();
  if (value >= kTwoPow31) return std::numeric_limits<int32_t>::max();
  if (value < -kTwoPow31) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

namespace Math_Utilities {

/// Maps `value` from [aLow, aHigh] onto [bLow, bHigh], clamped to the output range; an empty
/// input range (aLow == aHigh) gives bLow. Either range may be reversed.
inline float Remap(float value, float aLow, float aHigh, float bLow, float bHigh) {
  float t = 0.0f;
  if (aLow != aHigh) {
    float offset = value - aLow;
    float width = aHigh - aLow;
    t = offset / width;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
  }
  float span = bHigh - bLow;
  float scaled = span * t;
  return scaled + bLow;
}

/// Float remap of an integer value.
inline float Remap(int32_t value, float aLow, float aHigh, float bLow, float bHigh) {
  return Remap(static_cast<float>(value), aLow, aHigh, bLow, bHigh);
}

/// Integer remap, computed in float and truncated toward zero (never rounded to nearest).
inline int32_t Remap(int32_t value, int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh) {
  float result = Remap(static_cast<float>(value), static_cast<float>(aLow), static_cast<float>(aHigh),
                       static_cast<float>(bLow), static_cast<float>(bHigh));
  return TruncateToIntClamped(result);
}

}  // namespace Math_Utilities

}  // namespace D_Framework
