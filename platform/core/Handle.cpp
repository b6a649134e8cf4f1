#include "platform/core/Handle.h"

#include <vector>

namespace engine::detail {

/// The slots and the free list; made on first use, so any static initialiser may take a slot.
struct SlotStore {
  std::vector<SlotTable::Slot> slots;
  std::vector<uint32_t> freeSlots;

  ~SlotStore() {
    SlotTable::slots_ = nullptr;
    SlotTable::slotCount_ = 0;
  }
  void Publish() const {
    SlotTable::slots_ = slots.data();
    SlotTable::slotCount_ = slots.size();
  }
  static SlotStore& Get() {
    static SlotStore store;
    return store;
  }
};

SlotId SlotTable::Acquire(void* target) {
  SlotStore& store = SlotStore::Get();
  uint32_t index;
  if (!store.freeSlots.empty()) {
    index = store.freeSlots.back();
    store.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(store.slots.size());
    store.slots.push_back({});
    store.Publish();
  }
  store.slots[index].target = target;
  return {index, store.slots[index].generation};
}

void SlotTable::Release(SlotId id) {
  SlotStore& store = SlotStore::Get();
  if (id.IsNone() || id.index >= store.slots.size()) return;
  Slot& slot = store.slots[id.index];
  if (slot.generation != id.generation) return;
  slot.target = nullptr;
  // Generation 0 is reserved for "none"; skip it on wrap.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  store.freeSlots.push_back(id.index);
}

}  // namespace engine::detail
