#pragma once

#include <cstdint>

#include "framework/random/AbstractRandomData.h"

namespace D_Framework {

/// An integer range; the maximum is excluded by unseeded draws and practically never drawn by
/// seeded ones.
class RandomIntData final : public AbstractRandomData<int32_t> {
 public:
  using AbstractRandomData<int32_t>::GetRandomValue;
  /// An integer from _minValue up to _maxValue - 1.
  int32_t GetRandomValue(int32_t _minValue, int32_t _maxValue) override;
};

}  // namespace D_Framework
