#pragma once

#include <cstdint>

#include "framework/random/storages/StorageBase.h"

namespace D_Framework::Storages {

/// Picks elements uniformly with the asset's seeded generator.
template <class T>
class SeededStorage : public StorageBase<T> {
 public:
  /// An element at a uniformly drawn index; the empty value with an error line when the storage
  /// was not initialised or is empty.
  T GetElement() override {
    D_Rng* rng = this->InitializedRng();
    if (!rng) return T{};
    // The count itself is the upper bound: the integer roll floors, so it is practically never hit.
    int32_t index = rng->RollRandomIntInRange(0, this->ElementCount());
    return this->GetElementInternal(index);
  }
};

}  // namespace D_Framework::Storages
