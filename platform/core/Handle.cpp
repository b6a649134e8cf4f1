/*
 * Maps a slot index plus generation to a raw pointer, so an id kept after its target's release
 * stops matching and resolves to nullptr.
 */
#include "platform/core/Handle.h"

#include <vector>

namespace engine::detail {
namespace {

struct Slot {
  void* target = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

SlotId SlotTable::Acquire(void* target) {
  Table& t = TheTable();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].target = target;
  // A reused slot keeps the generation that Release raised: if {3, 1} is released, the next id is
  // {3, 2} and the old one no longer resolves.
  return {index, t.slots[index].generation};
}

void SlotTable::Release(SlotId id) {
  Table& t = TheTable();
  if (id.IsNone() || id.index >= t.slots.size()) return;
  Slot& slot = t.slots[id.index];
  // A stale id stops here, so releasing twice cannot free the slot's new owner.
  if (slot.generation != id.generation) return;
  slot.target = nullptr;
  // Generation 0 is reserved for "none"; skip it on wrap.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  t.freeSlots.push_back(id.index);
}

void* SlotTable::Resolve(SlotId id) {
  Table& t = TheTable();
  if (id.IsNone() || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.target : nullptr;
}

}  // namespace engine::detail
