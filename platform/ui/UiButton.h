#pragma once
// A UI button: taps on its rectangle run its click handlers. Handlers are a receiver's member
// operation (added and removed by that identity, called only while a component receiver is
// alive) or a plain function (removed by the id returned when it was added).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

/// Identifies a plain-function click handler; 0 is no handler.
using ClickHandlerId = uint64_t;

class UiButton final : public Component {
  ENGINE_COMPONENT(UiButton)

  /// Whether taps reach the button; a button that is not interactable lets them through.
  bool interactable = true;

  UiButton() = default;
  /// Copies the authored flag only; handlers belong to the live button.
  UiButton(const UiButton& other) : Component(other), interactable(other.interactable) {}

  /// Adds `(receiver.*Method)()` to the click; its result, if any, is ignored. Adding the same
  /// pair twice makes it run twice per click.
  template <auto Method, class Receiver>
  void AddClickHandler(Receiver& receiver) {
    handlers_.push_back(MakeMemberHandler<Method>(receiver));
  }
  /// Removes the last added handler of `(receiver, Method)`; false when there is none.
  template <auto Method, class Receiver>
  bool RemoveClickHandler(Receiver& receiver) {
    ClickHandler wanted = MakeMemberHandler<Method>(receiver);
    return RemoveLast(
        [&](const ClickHandler& h) { return h.invoke == wanted.invoke && h.receiver == wanted.receiver; });
  }
  /// Adds a plain function to the click; returns the id that removes it.
  ClickHandlerId AddClickHandler(std::function<void()> action);
  /// Removes the function added under `id`; false when there is none.
  bool RemoveClickHandler(ClickHandlerId id);
  /// Handlers added and not removed.
  int ClickHandlerCount() const;

  /// Runs every handler, in the order added (whether or not the button is interactable: taps
  /// check that before they click). Handlers added during the click run from the next click.
  void Click();
  /// How often Click ran.
  int ClickCount() const { return clickCount_; }
  /// Whether a tap may reach this button: enabled on an active object, interactable, and no
  /// group above it locked or fully transparent.
  bool AcceptsTaps() const;

 private:
  struct ClickHandler {
    void (*invoke)(void* receiver) = nullptr;  // member handlers
    void* receiver = nullptr;
    SlotId receiverSlot;  // for component receivers: skipped once the receiver is gone
    bool checksReceiver = false;
    std::unique_ptr<std::function<void()>> function;  // plain handlers; stays put when the list grows
    ClickHandlerId id = 0;
    bool removed = false;
  };

  template <auto Method, class Receiver>
  static void InvokeMember(void* receiver) {
    std::invoke(Method, *static_cast<Receiver*>(receiver));
  }
  template <auto Method, class Receiver>
  static ClickHandler MakeMemberHandler(Receiver& receiver) {
    static_assert(std::is_invocable_v<decltype(Method), Receiver&>,
                  "Method must be callable on the receiver without arguments");
    ClickHandler h;
    h.invoke = &InvokeMember<Method, Receiver>;
    h.receiver = &receiver;
    if constexpr (std::is_base_of_v<Component, Receiver>) {
      h.receiverSlot = static_cast<Component&>(receiver).Slot();
      h.checksReceiver = true;
    }
    return h;
  }
  template <class Match>
  bool RemoveLast(Match match) {
    for (size_t i = handlers_.size(); i > 0; --i)
      if (!handlers_[i - 1].removed && match(handlers_[i - 1])) {
        Remove(i - 1);
        return true;
      }
    return false;
  }
  void Remove(size_t index);
  void CompactIfIdle();

  std::vector<ClickHandler> handlers_;
  ClickHandlerId nextId_ = 1;
  int clickDepth_ = 0;
  int clickCount_ = 0;
  bool hasRemoved_ = false;
};

}  // namespace engine
