#pragma once
// A bus handler: an operation bound to a receiver, taking the event's payload. A handler is
// identified by (receiver, operation) alone, so one built afresh for the same pair equals, and
// removes, one built earlier. Building, copying and comparing one allocates nothing.
//
//   auto onWon = D_EventHandler::Bind<&UIController::OnLevelWon>(*this);
//   EventController::AddListener(ObservedEventType::LevelWon, onWon);
//   EventController::RemoveListener(ObservedEventType::LevelWon,
//                                   D_EventHandler::Bind<&UIController::OnLevelWon>(*this));

#include <concepts>
#include <functional>
#include <type_traits>

#include "framework/core/events/EventPayload.h"
#include "platform/core/Handle.h"

namespace D_Framework::Events {

namespace detail {
template <class>
struct MemberOf;
template <class Member, class Class>
struct MemberOf<Member Class::*> {
  using type = Class;
};

/// Engine objects and components: reachable through a generation-checked handle.
template <class T>
concept HasSlot = requires(const T& t, void* target) {
  { t.Slot() } -> std::same_as<engine::SlotId>;
  { T::template FromSlotTarget<T>(target) } -> std::same_as<T*>;
};
}  // namespace detail

/// An operation bound to a receiver, called with one untyped payload.
class D_EventHandler {
 public:
  /// A handler that does nothing and equals only other empty handlers.
  D_EventHandler() = default;

  /// Binds the member operation `Method` of `receiver`. `Method` takes `const EventPayload&`, or
  /// nothing for events without payload. A component or scene object receiver is held by its
  /// handle, so once it is destroyed the handler is skipped; any other receiver is held by
  /// address and must remove its handlers before it goes.
  template <auto Method, class Receiver>
    requires std::is_member_function_pointer_v<decltype(Method)> &&
             std::is_base_of_v<typename detail::MemberOf<decltype(Method)>::type, Receiver>
  static D_EventHandler Bind(Receiver& receiver) {
    using Class = typename detail::MemberOf<decltype(Method)>::type;
    Class& bound = receiver;
    D_EventHandler handler;
    if constexpr (detail::HasSlot<Class>) {
      if (!bound.Slot().IsNone()) {
        handler.receiverSlot_ = bound.Slot();
        handler.invoke_ = &InvokeThroughHandle<Method, Class>;
        return handler;
      }
    }
    handler.receiver_ = static_cast<void*>(&bound);
    handler.invoke_ = &InvokeAtAddress<Method, Class>;
    return handler;
  }

  /// Binds the free (or static) function `Function`, taking `const EventPayload&` or nothing.
  template <auto Function>
    requires(!std::is_member_function_pointer_v<decltype(Function)>)
  static D_EventHandler Bind() {
    D_EventHandler handler;
    handler.invoke_ = &InvokeFunction<Function>;
    return handler;
  }

  /// Calls the operation with `arg`; does nothing when the receiver has been destroyed.
  void operator()(const EventPayload& arg) const {
    if (invoke_) invoke_(*this, arg);
  }

  /// Whether an operation is bound.
  bool IsBound() const { return invoke_ != nullptr; }
  /// Whether a call would reach its receiver (always true for free functions and plain receivers).
  bool ReceiverAlive() const {
    return invoke_ != nullptr && (receiverSlot_.IsNone() || engine::detail::SlotTable::Resolve(receiverSlot_));
  }

  /// Same receiver and same operation.
  bool operator==(const D_EventHandler& other) const = default;

 private:
  using Invoker = void (*)(const D_EventHandler& self, const EventPayload& arg);

  template <auto Callable, class... Receiver>
  static void Call(const EventPayload& arg, Receiver&... receiver) {
    if constexpr (std::is_invocable_v<decltype(Callable), Receiver&..., const EventPayload&>) {
      std::invoke(Callable, receiver..., arg);
    } else {
      static_assert(std::is_invocable_v<decltype(Callable), Receiver&...>,
                    "a bus handler takes const EventPayload& or nothing");
      std::invoke(Callable, receiver...);
    }
  }

  template <auto Method, class Class>
  static void InvokeThroughHandle(const D_EventHandler& self, const EventPayload& arg) {
    if (Class* receiver = engine::Handle<Class>::FromId(self.receiverSlot_).Get()) Call<Method>(arg, *receiver);
  }
  template <auto Method, class Class>
  static void InvokeAtAddress(const D_EventHandler& self, const EventPayload& arg) {
    Call<Method>(arg, *static_cast<Class*>(self.receiver_));
  }
  template <auto Function>
  static void InvokeFunction(const D_EventHandler&, const EventPayload& arg) {
    Call<Function>(arg);
  }

  Invoker invoke_ = nullptr;
  void* receiver_ = nullptr;     // plain receivers only
  engine::SlotId receiverSlot_;  // engine objects and components, resolved at every call
};

}  // namespace D_Framework::Events
