#pragma once

#include "framework/random/AbstractRandomData.h"
#include "platform/core/Math.h"

namespace D_Framework {

/// A box of 3D vectors; each component is drawn from its own float range, x first.
class RandomVector3Data final : public AbstractRandomData<engine::Vector3> {
 public:
  using AbstractRandomData<engine::Vector3>::GetRandomValue;
  /// A vector whose every component lies between the matching components of the bounds.
  engine::Vector3 GetRandomValue(engine::Vector3 _minValue, engine::Vector3 _maxValue) override;
};

}  // namespace D_Framework
