#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/random/storages/StorageBase.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace D_Framework::Storages {

/// Picks elements by authored weights in percent, drawn with the asset's seeded generator.
template <class T>
class WeightedStorage : public StorageBase<T> {
 public:
  /// The element whose weight band a draw in [0, 100] falls into (a draw on a boundary goes to the
  /// earlier element); the empty value with an error line when not initialised or beyond the
  /// sum of the weights.
  T GetElement() override {
    D_Rng* rng = this->InitializedRng();
    if (!rng) return T{};
    float remaining = rng->RollRandomFloatInRange(0.0f, 100.0f);
    for (int32_t i = 0; i < this->ElementCount(); ++i) {
      if (static_cast<std::size_t>(i) >= percentages.size()) {
        engine::Log::Error(engine::Format("Storage {0} has no percentage for element {1}", this->Name(), i));
        return T{};
      }
      float weight = percentages[static_cast<std::size_t>(i)];
      if (remaining <= weight) return this->GetElementInternal(i);
      remaining = remaining - weight;
    }
    engine::Log::Error("Unexpected element returned");
    return T{};
  }

  /// Authored: one weight in percent per element, in the order of `elements`.
  std::vector<float> percentages;
};

}  // namespace D_Framework::Storages
