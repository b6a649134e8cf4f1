/*
 * Keeps click handlers in one list and runs them in order, allowing them to change that list
 * during the click. Removal only marks an entry while any click is running; the outermost click
 * erases marked entries when it ends.
 */
#include "platform/ui/UiButton.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"

namespace engine {

ClickHandlerId UiButton::AddClickHandler(std::function<void()> action) {
  ClickHandler h;
  h.function = std::make_unique<std::function<void()>>(std::move(action));
  h.id = nextId_++;
  handlers_.push_back(std::move(h));
  return handlers_.back().id;
}

bool UiButton::RemoveClickHandler(ClickHandlerId id) {
  // Member handlers carry id 0, so without this check an id of 0 would remove one of them.
  if (id == 0) return false;
  return RemoveLast([id](const ClickHandler& h) { return h.id == id; });
}

int UiButton::ClickHandlerCount() const {
  return static_cast<int>(
      std::count_if(handlers_.begin(), handlers_.end(), [](const ClickHandler& h) { return !h.removed; }));
}

void UiButton::Remove(size_t index) {
  // During a click the list keeps its length so the running loop stays valid.
  handlers_[index].removed = true;
  hasRemoved_ = true;
  CompactIfIdle();
}

void UiButton::CompactIfIdle() {
  // Clicks can nest, so erasing waits until the depth is back at zero; a function that removes
  // itself is thus not destroyed while it runs.
  if (clickDepth_ > 0 || !hasRemoved_) return;
  std::erase_if(handlers_, [](const ClickHandler& h) { return h.removed; });
  hasRemoved_ = false;
}

void UiButton::Click() {
  ++clickCount_;
  ++clickDepth_;
  // The count is taken once, which leaves handlers added during this click for the next one.
  size_t count = handlers_.size();
  for (size_t i = 0; i < count; ++i) {
    // A handler may add handlers and move the list: take what the call needs first.
    const ClickHandler& h = handlers_[i];
    if (h.removed) continue;
    if (h.invoke) {
      if (h.checksReceiver && !detail::SlotTable::Resolve(h.receiverSlot)) continue;
      h.invoke(h.receiver);
    } else if (std::function<void()>* function = h.function.get(); function && *function) {
      (*function)();
    }
  }
  --clickDepth_;
  CompactIfIdle();
}

bool UiButton::AcceptsTaps() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  return UiGroup::AllowsInteraction(Object()) && UiGroup::EffectiveAlpha(Object()) > 0;
}

}  // namespace engine
