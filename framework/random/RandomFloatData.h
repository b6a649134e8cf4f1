#pragma once

#include "framework/random/AbstractRandomData.h"

namespace D_Framework {

/// A float range; unseeded draws include both bounds.
class RandomFloatData final : public AbstractRandomData<float> {
 public:
  using AbstractRandomData<float>::GetRandomValue;
  /// A float in [_minValue, _maxValue].
  float GetRandomValue(float _minValue, float _maxValue) override;
};

}  // namespace D_Framework
