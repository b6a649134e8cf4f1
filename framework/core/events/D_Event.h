#pragma once
// A typed event: an ordered list of callbacks, each a receiver's member operation identified by
// (receiver, operation) alone, so a callback bound afresh to the same pair unsubscribes the one
// bound earlier. Nothing here allocates per raise. The stats events and the prototyping
// triggers are made of it.
//
//   D_Event<int32_t> OnGoldCountChanged;
//   OnGoldCountChanged.Subscribe(BoundCallback<int32_t>::Bind<&Hud::ShowGold>(hud));
//   OnGoldCountChanged.Invoke(12);

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/core/events/BoundCallback.h"

namespace D_Framework::Events {

/// An ordered list of callbacks, called in order of subscription. A raise calls the callbacks
/// as the list stood when it began: one subscribed during the raise runs from the next raise,
/// one unsubscribed during the raise still runs in this one.
template <class... Args>
class D_Event {
 public:
  using Callback = BoundCallback<Args...>;

  D_Event() = default;
  /// Subscribers belong to the live event: a copy starts without any.
  D_Event(const D_Event&) {}
  D_Event& operator=(const D_Event&) { return *this; }

  /// Appends `callback`; the same callback subscribed twice runs twice per raise.
  void Subscribe(const Callback& callback) {
    entries_.push_back({callback, ++clock_, kNever});
    ++live_;
  }

  /// Removes the last subscription of `callback`; does nothing when it has none.
  void Unsubscribe(const Callback& callback) {
    for (size_t i = entries_.size(); i > 0;) {
      Entry& entry = entries_[--i];
      if (entry.removedAt != kNever || !(entry.callback == callback)) continue;
      --live_;
      if (raising_ > 0) {
        entry.removedAt = ++clock_;  // the raise under way still calls it; dropped afterwards
      } else {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  /// Whether any callback is subscribed.
  bool HasSubscribers() const { return live_ > 0; }
  /// How many subscriptions there are.
  int SubscriberCount() const { return live_; }

  /// Calls every callback with `args`, in order of subscription.
  void Invoke(Args... args) {
    const uint64_t startedAt = ++clock_;
    const size_t count = entries_.size();
    // Ends the raise also when a callback throws, so removed entries are still erased later.
    struct RaiseScope {
      D_Event& event;
      explicit RaiseScope(D_Event& e) : event(e) { ++event.raising_; }
      ~RaiseScope() {
        if (--event.raising_ == 0) event.DropRemoved();
      }
    } scope(*this);
    for (size_t i = 0; i < count; ++i) {
      Entry entry = entries_[i];  // a callback may subscribe and so move the list
      if (entry.subscribedAt < startedAt && entry.removedAt > startedAt) entry.callback(args...);
    }
  }

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  struct Entry {
    Callback callback;
    uint64_t subscribedAt;
    uint64_t removedAt;
  };

  void DropRemoved() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.removedAt != kNever; });
  }

  std::vector<Entry> entries_;
  uint64_t clock_ = 0;  // orders subscriptions, removals and raises
  int live_ = 0;
  int raising_ = 0;
};

}  // namespace D_Framework::Events
