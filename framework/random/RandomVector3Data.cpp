#include "framework/random/RandomVector3Data.h"

#include "platform/core/UniformRandom.h"

namespace D_Framework {

engine::Vector3 RandomVector3Data::GetRandomValue(engine::Vector3 _minValue, engine::Vector3 _maxValue) {
  // Components in the order x, y, z: the draw order is part of the sequence.
  engine::Vector3 value;
  for (int c = 0; c < 3; ++c) {
    value[c] = useSeed ? Rng().RollRandomFloatInRange(_minValue[c], _maxValue[c])
                       : engine::UniformRandom::Range(_minValue[c], _maxValue[c]);
  }
  return value;
}

}  // namespace D_Framework
