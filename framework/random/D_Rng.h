#pragma once
// Deterministic random numbers from a 32-bit integer noise hash: every value is a pure function of
// (seed, position), so a sequence replays exactly on every build once the position is put back.

#include <cstdint>

#include "platform/core/Math.h"

namespace D_Framework {

/// Seeded noise generator; each roll hashes the current position and then advances it by one.
/// Not synchronised: every owner keeps its own instance.
class D_Rng {
 public:
  /// Starts a sequence for `seed` at position 0.
  explicit D_Rng(int32_t seed = 0) : m_seed(seed) {}

  /// The seed mixed into every hash.
  int32_t GetSeed() const { return m_seed; }
  /// The index of the next roll.
  int32_t GetPosition() const { return m_position; }
  /// Sets seed and position; restoring a saved pair resumes its sequence exactly.
  void ResetSeed(int32_t seed, int32_t position);
  /// Moves to `position`; going back replays the rolls made from there.
  void SetPosition(int32_t position) { m_position = position; }

  /// The raw hash of the position, in [0, 2147483647].
  int32_t GetRandomInt();
  /// A float in [0, 1].
  float RollRandomFloatZeroToOne();
  /// A float in [-1, 1].
  float RollRandomFloatMinusOneToOne();
  /// (max - min) * u + min; min above max is accepted and yields values between the two.
  float RollRandomFloatInRange(float minValueInclusive, float maxValueInclusive);
  /// An integer from min up to (practically) max - 1, truncated toward zero from a float draw.
  int32_t RollRandomIntInRange(int32_t minValueInclusive, int32_t maxValueInclusive);
  /// True with probability `probabilityOfReturningTrue`; 0 is never true.
  bool RollRandomChance(float probabilityOfReturningTrue);
  /// Writes x then y, each in [0, 1] (not normalised); advances the position by 2.
  void RollRandomDirection2D(float& x, float& y);
  /// x, y, z each in [-1, 1], not normalised; advances the position by 3.
  engine::Vector3 RollRandomUnitVector();

  /// Noise at a 1D coordinate; the position is left alone.
  int32_t Get1dNoiseInt(int32_t positionX) const;
  /// Noise at a 2D coordinate; the position is left alone.
  int32_t Get2dNoiseInt(int32_t positionX, int32_t positionY) const;
  /// Noise at a 3D coordinate; the position is left alone.
  int32_t Get3dNoiseInt(int32_t positionX, int32_t positionY, int32_t positionZ) const;
  /// 1D noise mapped to [0, 1].
  float Get1dNoiseZeroToOne(int32_t positionX) const;
  /// 2D noise mapped to [0, 1].
  float Get2dNoiseZeroToOne(int32_t positionX, int32_t positionY) const;
  /// 3D noise mapped to [0, 1].
  float Get3dNoiseZeroToOne(int32_t positionX, int32_t positionY, int32_t positionZ) const;
  /// 1D noise mapped to [-1, 1].
  float Get1dNoiseMinusOneToOne(int32_t positionX) const;
  /// 2D noise mapped to [-1, 1].
  float Get2dNoiseMinusOneToOne(int32_t positionX, int32_t positionY) const;
  /// 3D noise mapped to [-1, 1].
  float Get3dNoiseMinusOneToOne(int32_t positionX, int32_t positionY, int32_t positionZ) const;

 private:
  /// The hash of `index` under this seed.
  int32_t Hash(int32_t index) const;
  /// The hash of the current position; advances the position with 32-bit wrap.
  int32_t NextHash();

  int32_t m_seed = 0;
  int32_t m_position = 0;
};

}  // namespace D_Framework
