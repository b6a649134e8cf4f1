#pragma once
// While a template is instantiated, maps each original object and component to its copy, so
// references inside the copied tree can be pointed into the copy.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {

class Component;

class CloneMap {
 public:
  /// Records that the target with slot `original` was copied to the target with slot `copy`.
  void Add(SlotId original, SlotId copy) { entries_[Key(original)] = copy; }
  /// The copy of `original`, or `original` itself when it lies outside the copied tree.
  SlotId Map(SlotId original) const {
    auto it = entries_.find(Key(original));
    return it == entries_.end() ? original : it->second;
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
  static uint64_t Key(SlotId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
  std::unordered_map<uint64_t, SlotId> entries_;
};

/// Remaps the registered reference fields of a component (installed by the content registry,
/// so authored references need no hand-written remapping).
using RegisteredReferenceRemapper = void (*)(Component& copy, const CloneMap& map);
void SetRegisteredReferenceRemapper(RegisteredReferenceRemapper remapper);
RegisteredReferenceRemapper GetRegisteredReferenceRemapper();

}  // namespace engine
