#pragma once
// Data assets that hold an authored list of elements and hand one out at random.

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/random/D_Rng.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace D_Framework::Storages {

/// An authored list of elements and a seeded generator; the concrete storage decides how a draw
/// picks the element GetElement returns. The generator belongs to the asset, so every owner of a
/// shared asset draws from the same sequence and the last InitializeData wins.
template <class T>
class StorageBase : public engine::Asset {
 public:
  /// Restarts the picks from `seed`, position 0; call once before the first pick.
  void InitializeData(int32_t seed) { rng.emplace(seed); }
  /// The number of elements.
  int32_t ElementCount() const { return static_cast<int32_t>(elements.size()); }
  /// One element chosen by the storage, or the empty value (with an error line) on misuse.
  virtual T GetElement() = 0;

  /// Authored: the elements to choose from, in order.
  std::vector<T> elements;

 protected:
  /// Element `index`, or the empty value with an error line when there is no such element.
  T GetElementInternal(int32_t index) const {
    if (index < 0 || index >= ElementCount()) {
      engine::Log::Error("Attempted to retrieve non-existent list element");
      return T{};
    }
    return elements[static_cast<std::size_t>(index)];
  }

  /// The generator InitializeData made; null, with an error line, when it was never called.
  D_Rng* InitializedRng() {
    if (!rng) {
      engine::Log::Error("Storage " + Name() + " was not initialized ");
      return nullptr;
    }
    return &*rng;
  }

 private:
  std::optional<D_Rng> rng;
};

}  // namespace D_Framework::Storages
