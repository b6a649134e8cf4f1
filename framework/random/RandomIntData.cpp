/*
 * Draws an integer through the record's own generator when `useSeed` is set, otherwise through the
 * engine's uniform source.
 */
#include "framework/random/RandomIntData.h"

#include "platform/core/UniformRandom.h"

namespace D_Framework {

int32_t RandomIntData::GetRandomValue(int32_t _minValue, int32_t _maxValue) {
  if (useSeed) return Rng().RollRandomIntInRange(_minValue, _maxValue);
  return engine::UniformRandom::Range(_minValue, _maxValue);
}

}  // namespace D_Framework
