#pragma once

#include <cstdint>
#include <optional>

#include "framework/random/D_Rng.h"
#include "framework/random/storages/StorageBase.h"

namespace D_Framework::Storages {

/// Picks elements uniformly with a seeded generator. The generator belongs to the asset, so every
/// owner of a shared asset draws from the same sequence and the last InitializeData wins.
template <class T>
class SeededStorage : public StorageBase<T> {
 public:
  /// Restarts the picks from `seed`, position 0; call once before the first pick.
  void InitializeData(int32_t seed) { rng.emplace(seed); }

  /// An element at a uniformly drawn index; the empty value with an error line when the storage
  /// was not initialised or is empty.
  T GetElement() override {
    if (!rng) {
      this->LogNotInitialized();
      return T{};
    }
    // The count itself is the upper bound: the integer roll floors, so it is practically never hit.
    int32_t index = rng->RollRandomIntInRange(0, this->ElementCount());
    return this->GetElementInternal(index);
  }

 private:
  std::optional<D_Rng> rng;
};

}  // namespace D_Framework::Storages
