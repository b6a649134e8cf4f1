#pragma once
// Data assets that hold an authored list of elements and hand one out at random.

#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace D_Framework::Storages {

/// An authored list of elements; the concrete storage decides which one GetElement returns.
template <class T>
class StorageBase : public engine::Asset {
 public:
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

  /// Writes the error line of a pick from a storage that was never initialised.
  void LogNotInitialized() const { engine::Log::Error("Storage " + Name() + " was not initialized "); }
};

}  // namespace D_Framework::Storages
