#pragma once
// An operation bound to a receiver, called with `Args`. A callback is identified by (receiver,
// operation) alone, so one built afresh for the same pair equals, and removes, one built
// earlier. Building, copying and comparing one allocates nothing. The bus handler and the
// stats events both bind their subscribers with it.
//
//   auto onGold = BoundCallback<int32_t>::Bind<&Hud::ShowGold>(hud);
//   auto onWon = BoundCallback<const EventPayload&>::Bind<&Hud::OnWon>(hud);  // OnWon may take nothing

#include <concepts>
#include <functional>
#include <type_traits>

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

/// An operation bound to a receiver, taking `Args` (or nothing).
template <class... Args>
class BoundCallback {
 public:
  /// A callback that does nothing and equals only other empty callbacks.
  BoundCallback() = default;

  /// Binds the member operation `Method` of `receiver`. `Method` takes `Args`, or nothing. A
  /// component or scene object receiver is held by its handle, so once it is destroyed the
  /// callback is skipped; any other receiver is held by address and must remove its callbacks
  /// before it goes.
  template <auto Method, class Receiver>
  requires std::is_member_function_pointer_v<decltype(Method)> &&
      std::is_base_of_v<typename detail::MemberOf<decltype(Method)>::type, Receiver>
  static BoundCallback Bind(Receiver& receiver) {
    using Class = typename detail::MemberOf<decltype(Method)>::type;
    Class& bound = receiver;
    BoundCallback callback;
    if constexpr (detail::HasSlot<Class>) {
      if (!bound.Slot().IsNone()) {
        callback.receiverSlot_ = bound.Slot();
        callback.invoke_ = &InvokeThroughHandle<Method, Class>;
        return callback;
      }
    }
    callback.receiver_ = static_cast<void*>(&bound);
    callback.invoke_ = &InvokeAtAddress<Method, Class>;
    return callback;
  }

  /// Binds the free (or static) function `Function`, taking `Args` or nothing.
  template <auto Function>
  requires(!std::is_member_function_pointer_v<decltype(Function)>) static BoundCallback Bind() {
    BoundCallback callback;
    callback.invoke_ = &InvokeFunction<Function>;
    return callback;
  }

  /// Calls the operation with `args`; does nothing when the receiver has been destroyed.
  void operator()(Args... args) const {
    if (invoke_) invoke_(*this, args...);
  }

  /// Whether an operation is bound.
  bool IsBound() const { return invoke_ != nullptr; }
  /// Whether a call would reach its receiver (always true for free functions and plain receivers).
  bool ReceiverAlive() const {
    return invoke_ != nullptr && (receiverSlot_.IsNone() || engine::detail::SlotTable::Resolve(receiverSlot_));
  }

  /// Same receiver and same operation.
  bool operator==(const BoundCallback& other) const = default;

 private:
  using Invoker = void (*)(const BoundCallback& self, Args... args);

  // `Receiver` is empty for free functions, else the receiver's class.
  template <auto Callable, class... Receiver>
  static void Call(Receiver&... receiver, Args... args) {
    if constexpr (std::is_invocable_v<decltype(Callable), Receiver&..., Args...>) {
      std::invoke(Callable, receiver..., args...);
    } else {
      static_assert(std::is_invocable_v<decltype(Callable), Receiver&...>,
                    "the bound operation must take the event's arguments or nothing");
      std::invoke(Callable, receiver...);
    }
  }

  template <auto Method, class Class>
  static void InvokeThroughHandle(const BoundCallback& self, Args... args) {
    if (Class* receiver = engine::Handle<Class>::FromId(self.receiverSlot_).Get())
      Call<Method, Class>(*receiver, args...);
  }
  template <auto Method, class Class>
  static void InvokeAtAddress(const BoundCallback& self, Args... args) {
    Call<Method, Class>(*static_cast<Class*>(self.receiver_), args...);
  }
  template <auto Function>
  static void InvokeFunction(const BoundCallback&, Args... args) {
    Call<Function>(args...);
  }

  Invoker invoke_ = nullptr;
  void* receiver_ = nullptr;     // plain receivers only
  engine::SlotId receiverSlot_;  // engine objects and components, resolved at every call
};

}  // namespace D_Framework::Events
