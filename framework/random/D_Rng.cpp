/*
 * Turns a seed and a 32-bit index into a repeatable integer through one mixing function, then
 * shapes that integer into floats, ranges, chances and vectors. Rolls feed it the stored position
 * and step that position forward, while coordinate noise feeds it a folded coordinate and changes
 * nothing. Both share the hash, so 1D noise at the current position equals the next integer roll.
 * Altering a constant, a mixing step or the number of hashes a roll takes changes the sequences
 * existing seeds produce.
 */
#include "framework/random/D_Rng.h"

#include "framework/core/Math_Utilities.h"
#include "platform/core/Wrapping.h"

namespace D_Framework {

namespace {

// All wrapping arithmetic is done on uint32_t, where overflow is defined; the final conversion
// back to int32_t is modulo 2^32 (two's complement, guaranteed since C++20).
constexpr uint32_t kBitNoise1 = 0x0B5297A4u;
constexpr uint32_t kBitNoise2 = 0x068E31DAu;
constexpr uint32_t kBitNoise3 = 0x01B56C4Eu;
constexpr uint32_t kPrimeY = 198491317u;
constexpr uint32_t kPrimeZ = 6542989u;
// 2^-31 (bit pattern 0x30000000): scaling by a power of two is exact.
constexpr float kOneOverTwoPow31 = 1.0f / 2147483648.0f;
constexpr float kTwoPow31 = 2147483648.0f;

constexpr uint32_t Bits(int32_t value) { return static_cast<uint32_t>(value); }

/// Right shift by 8 that copies the sign bit into the vacated top bits.
constexpr uint32_t ArithmeticShiftRight8(uint32_t value) {
  // Shifting an unsigned value fills with zeros, so a set sign bit has to be spread by hand:
  // 0x80000000 becomes 0xFF800000.
  return (value >> 8) | ((value & 0x80000000u) != 0 ? 0xFF000000u : 0u);
}

// Folds y into the 1D index, so row 0 matches the 1D noise and a step in y equals a jump of
// 198491317 in x.
KC_WRAPS constexpr int32_t Combine2d(int32_t x, int32_t y) { return static_cast<int32_t>(Bits(x) + Bits(y) * kPrimeY); }

KC_WRAPS constexpr int32_t Combine3d(int32_t x, int32_t y, int32_t z) {
  return static_cast<int32_t>(Bits(x) + Bits(y) * kPrimeY + Bits(z) * kPrimeZ);
}

/// Maps a hash onto [0, 1]; the clamp only matters for negative input, which the hash never gives.
float UnitValue(int32_t hash) {
  // The float conversion rounds the top 64 hashes up to 2^31, which is how exactly 1 can come out.
  float u = static_cast<float>(hash) * kOneOverTwoPow31;
  if (u < 0.0f) return 0.0f;
  if (u > 1.0f) return 1.0f;
  return u;
}

float MinusOneToOne(float u) { return (u + u) - 1.0f; }

}  // namespace

void D_Rng::ResetSeed(int32_t seed, int32_t position) {
  m_seed = seed;
  m_position = position;
}

KC_WRAPS int32_t D_Rng::Hash(int32_t index) const {
  uint32_t b = Bits(index) * kBitNoise1 + Bits(m_seed);
  b ^= ArithmeticShiftRight8(b);
  b += kBitNoise2;
  b ^= b << 8;
  b *= kBitNoise3;
  // The shift copies bit 31 onto itself, so this XOR clears it; that keeps the result non-negative
  // for UnitValue and RollRandomChance.
  b ^= ArithmeticShiftRight8(b);
  return static_cast<int32_t>(b);
}

KC_WRAPS int32_t D_Rng::NextHash() {
  int32_t hash = Hash(m_position);
  // Unsigned addition lets position 2147483647 step to -2147483648, where a signed increment would
  // be undefined.
  m_position = static_cast<int32_t>(Bits(m_position) + 1u);
  return hash;
}

int32_t D_Rng::GetRandomInt() { return NextHash(); }

float D_Rng::RollRandomFloatZeroToOne() { return UnitValue(NextHash()); }

float D_Rng::RollRandomFloatMinusOneToOne() { return MinusOneToOne(UnitValue(NextHash())); }

float D_Rng::RollRandomFloatInRange(float minValueInclusive, float maxValueInclusive) {
  float span = maxValueInclusive - minValueInclusive;
  float scaled = span * UnitValue(NextHash());
  return scaled + minValueInclusive;
}

int32_t D_Rng::RollRandomIntInRange(int32_t minValueInclusive, int32_t maxValueInclusive) {
  float min = static_cast<float>(minValueInclusive);
  float max = static_cast<float>(maxValueInclusive);
  float span = max - min;
  float scaled = span * UnitValue(NextHash());
  // Truncation drops the fraction: for 0 to 10, a unit value of 0.37 gives 3.7 and returns 3.
  // Below zero it rounds upward, so -2.7 returns -2.
  return TruncateToIntClamped(scaled + min);
}

bool D_Rng::RollRandomChance(float probabilityOfReturningTrue) {
  float threshold = probabilityOfReturningTrue * kTwoPow31;
  // The strict comparison keeps probability 0 false even for hash 0; at 0.25 the threshold is
  // 536870912, so a hash of 400000000 passes. The position advances whatever the probability.
  return threshold > static_cast<float>(NextHash());
}

void D_Rng::RollRandomDirection2D(float& x, float& y) {
  x = RollRandomFloatZeroToOne();
  y = RollRandomFloatZeroToOne();
}

engine::Vector3 D_Rng::RollRandomUnitVector() {
  // Separate statements: the order of the three rolls is part of the sequence.
  float x = RollRandomFloatMinusOneToOne();
  float y = RollRandomFloatMinusOneToOne();
  float z = RollRandomFloatMinusOneToOne();
  return {x, y, z};
}

int32_t D_Rng::Get1dNoiseInt(int32_t positionX) const { return Hash(positionX); }

int32_t D_Rng::Get2dNoiseInt(int32_t positionX, int32_t positionY) const {
  return Hash(Combine2d(positionX, positionY));
}

int32_t D_Rng::Get3dNoiseInt(int32_t positionX, int32_t positionY, int32_t positionZ) const {
  // At z 0 this equals the 2D noise of the same x and y.
  return Hash(Combine3d(positionX, positionY, positionZ));
}

float D_Rng::Get1dNoiseZeroToOne(int32_t positionX) const { return UnitValue(Get1dNoiseInt(positionX)); }

float D_Rng::Get2dNoiseZeroToOne(int32_t positionX, int32_t positionY) const {
  return UnitValue(Get2dNoiseInt(positionX, positionY));
}

float D_Rng::Get3dNoiseZeroToOne(int32_t positionX, int32_t positionY, int32_t positionZ) const {
  return UnitValue(Get3dNoiseInt(positionX, positionY, positionZ));
}

float D_Rng::Get1dNoiseMinusOneToOne(int32_t positionX) const { return MinusOneToOne(Get1dNoiseZeroToOne(positionX)); }

float D_Rng::Get2dNoiseMinusOneToOne(int32_t positionX, int32_t positionY) const {
  return MinusOneToOne(Get2dNoiseZeroToOne(positionX, positionY));
}

float D_Rng::Get3dNoiseMinusOneToOne(int32_t positionX, int32_t positionY, int32_t positionZ) const {
  return MinusOneToOne(Get3dNoiseZeroToOne(positionX, positionY, positionZ));
}

}  // namespace D_Framework
