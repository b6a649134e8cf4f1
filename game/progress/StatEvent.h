#pragma once
// The typed events raised when gold or an upgrade changes (and by the kick points). A subscriber
// is a receiver's member operation, identified by (receiver, operation) alone, so a callback
// bound afresh to the same pair unsubscribes the one bound earlier. Nothing here allocates per
// raise.
//
//   stats.OnGoldCountChanged.Subscribe(StatCallback<int32_t>::Bind<&Hud::ShowGold>(hud));
//   stats.OnGoldCountChanged.Unsubscribe(StatCallback<int32_t>::Bind<&Hud::ShowGold>(hud));

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/core/events/BoundCallback.h"

/// A subscriber: a receiver's operation taking `Args`, as the bus binds its handlers.
template <class... Args>
using StatCallback = D_Framework::Events::BoundCallback<Args...>;

/// An ordered list of callbacks, called in order of subscription. A raise calls the callbacks
/// as the list stood when it began: one subscribed during the raise runs from the next raise,
/// one unsubscribed during the raise still runs in this one.
template <class... Args>
class StatEvent {
 public:
  using Callback = StatCallback<Args...>;

  StatEvent() = default;
  /// Subscribers belong to the live event: a copy starts without any.
  StatEvent(const StatEvent&) {}
  StatEvent& operator=(const StatEvent&) { return *this; }

  /// Appends `callback`; the same callback subscribed twice runs twice per raise.
  void Subscribe(const Callback& callback) { entries_.push_back({callback, ++clock_, kNever}); ++live_; }

  /// Removes the last subscription of `callback`; does nothing when it has none.
  void Unsubscribe(const Callback& callback) {
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& entry = entries_[i];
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
      StatEvent& event;
      explicit RaiseScope(StatEvent& e) : event(e) { ++event.raising_; }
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
