#pragma once
// While a template is instantiated, maps each original object and component to its copy, so
// references inside the copied tree can be pointed into the copy.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {

class Component;

// A flat list sorted once before the first lookup: one map serves every copy the engine makes, so
// after the largest tree has been copied once, copying takes nothing from the heap for the map.
class CloneMap {
 public:
  /// Records that the target with slot `original` was copied to the target with slot `copy`;
  /// each original is recorded once per copy.
  void Add(SlotId original, SlotId copy) {
    entries_.emplace_back(Key(original), copy);
    sorted_ = false;
  }
  /// The copy of `original`, or `original` itself when it lies outside the copied tree.
  SlotId Map(SlotId original) const {
    if (!sorted_) Sort();
    const uint64_t key = Key(original);
    auto found =
        std::lower_bound(entries_.begin(), entries_.end(), key, [](const Entry& e, uint64_t k) { return e.first < k; });
    return found == entries_.end() || found->first != key ? original : found->second;
  }
  /// Forgets every record, keeping the room.
  void Clear() {
    entries_.clear();
    sorted_ = true;
  }
  /// Points `handle` at the copy of its target when that target was copied.
  template <class T>
  void Remap(Handle<T>& handle) const {
    handle = Handle<T>::FromId(Map(handle.Id()));
  }
  template <class T>
  void Remap(std::vector<Handle<T>>& handles) const {
    for (auto& h : handles) Remap(h);
  }

 private:
  using Entry = std::pair<uint64_t, SlotId>;
  static uint64_t Key(SlotId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
  void Sort() const {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    sorted_ = true;
  }
  mutable std::vector<Entry> entries_;
  mutable bool sorted_ = true;
};

/// Remaps the registered reference fields of a component (installed by the content registry,
/// so authored references need no hand-written remapping).
using RegisteredReferenceRemapper = void (*)(Component& copy, const CloneMap& map);
void SetRegisteredReferenceRemapper(RegisteredReferenceRemapper remapper);
RegisteredReferenceRemapper GetRegisteredReferenceRemapper();

}  // namespace engine
