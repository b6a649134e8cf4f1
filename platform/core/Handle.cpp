#include "platform/core/Handle.h"

namespace engine::detail {

SlotId SlotTable::Acquire(void* target) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].target = target;
  return {index, slots_[index].generation};
}

void SlotTable::Release(SlotId id) {
  if (id.IsNone() || id.index >= slots_.size()) return;
  Slot& slot = slots_[id.index];
  if (slot.generation != id.generation) return;
  slot.target = nullptr;
  // Generation 0 is reserved for "none"; skip it on wrap.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  freeSlots_.push_back(id.index);
}

}  // namespace engine::detail
