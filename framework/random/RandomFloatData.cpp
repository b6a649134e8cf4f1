/*
 * Draws a float from the record's own generator or the engine's uniform source; only the seeded
 * draw advances the record's position.
 */
#include "framework/random/RandomFloatData.h"

#include "platform/core/UniformRandom.h"

namespace D_Framework {

float RandomFloatData::GetRandomValue(float _minValue, float _maxValue) {
  if (useSeed) return Rng().RollRandomFloatInRange(_minValue, _maxValue);
  return engine::UniformRandom::Range(_minValue, _maxValue);
}

}  // namespace D_Framework
