#pragma once
// Weak, generation-checked references to engine objects. A handle reads as none once its target
// is gone, so holders never dangle; this is how singletons, followers and the bus refer to things.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

/// Identity of a live engine object: a slot and the generation the slot had when it was taken.
struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 means "no target".
  bool IsNone() const { return generation == 0; }
  bool operator==(const SlotId&) const = default;
};

namespace detail {
/// The process-wide table behind every handle.
class SlotTable {
 public:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  /// Takes a free slot for `target`.
  static SlotId Acquire(void* target);
  /// Frees the slot; every handle to it reads as none from now on.
  static void Release(SlotId id);
  /// The target of a live slot, or nullptr. Inline: every handle's read comes here.
  static void* Resolve(SlotId id) {
    if (id.IsNone() || id.index >= slotCount_) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
  }

 private:
  friend struct SlotStore;
  // Where the table's slots are now (the table itself is in Handle.cpp): plain values, set before
  // any code runs, so that a handle read before the first slot is taken, or after the table is
  // gone at exit, reads as none.
  inline static const Slot* slots_ = nullptr;
  inline static size_t slotCount_ = 0;
};
}  // namespace detail

/// A weak reference to a scene object, a transform or a component of type T.
/// T provides `SlotId Slot() const` and `static T* FromSlotTarget(void*)` (or inherits one).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) : id_(target ? target->Slot() : SlotId{}) {}
  Handle(const T& target) : id_(target.Slot()) {}
  /// A handle to a derived type converts to one of its base.
  template <class U>
  Handle(const Handle<U>& other) requires std::is_base_of_v<T, U> : id_(other.Id()) {}

  static Handle FromId(SlotId id) {
    Handle h;
    h.id_ = id;
    return h;
  }

  /// The target, or nullptr once it is gone.
  T* Get() const {
    void* p = detail::SlotTable::Resolve(id_);
    return p ? T::template FromSlotTarget<T>(p) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// True when the handle was never set (as opposed to set and now stale).
  bool IsEmpty() const { return id_.IsNone(); }
  void Reset() { id_ = {}; }
  SlotId Id() const { return id_; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }

 private:
  SlotId id_;
};

}  // namespace engine
