#pragma once
// The untyped value an event carries: a copy of one record, or nothing. Records up to a few words
// live inside the payload itself, so raising an event with one allocates nothing.

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace D_Framework::Events {

/// A copy of one value of any copyable type, or nothing; read back as the type it holds.
class EventPayload {
 public:
  /// Bytes a value may take to be kept inline, without a heap block.
  static constexpr std::size_t kInlineCapacity = 32;

  /// An empty payload (events that carry nothing).
  EventPayload() = default;

  /// A payload holding a copy of `value`.
  template <class V>
  requires(!std::is_same_v<std::decay_t<V>, EventPayload> && std::is_copy_constructible_v<std::decay_t<V>>)
      EventPayload(V&& value) {  // NOLINT: converts implicitly, as the raiser passes the record itself
    using Stored = std::decay_t<V>;
    if constexpr (FitsInline<Stored>()) {
      ::new (static_cast<void*>(storage_)) Stored(std::forward<V>(value));
    } else {
      HeapPointer() = new Stored(std::forward<V>(value));
    }
    operations_ = &kOperations<Stored>;
  }

  EventPayload(const EventPayload& other) {
    if (other.operations_) other.operations_->copy(other, *this);
    operations_ = other.operations_;
  }
  EventPayload(EventPayload&& other) noexcept {
    if (other.operations_) other.operations_->move(other, *this);
    operations_ = std::exchange(other.operations_, nullptr);
  }
  EventPayload& operator=(const EventPayload& other) {
    if (this != &other) {
      EventPayload copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  EventPayload& operator=(EventPayload&& other) noexcept {
    if (this != &other) {
      Reset();
      if (other.operations_) other.operations_->move(other, *this);
      operations_ = std::exchange(other.operations_, nullptr);
    }
    return *this;
  }
  ~EventPayload() { Reset(); }

  /// Whether a value is held.
  bool HasValue() const { return operations_ != nullptr; }
  /// Whether the held value is of type `V` exactly.
  template <class V>
  bool Holds() const {
    return operations_ != nullptr && operations_->type() == typeid(V);
  }
  /// The held value, or nullptr when the payload is empty or holds another type.
  template <class V>
  const V* TryGet() const {
    return Holds<V>() ? static_cast<const V*>(operations_->get(*this)) : nullptr;
  }
  /// The held value; throws std::logic_error naming both types when it holds another (or none).
  template <class V>
  const V& Get() const {
    if (const V* value = TryGet<V>()) return *value;
    ThrowWrongType(typeid(V));
  }
  /// The type of the held value (typeid(void) when empty).
  const std::type_info& Type() const { return operations_ ? operations_->type() : typeid(void); }

  /// Drops the held value.
  void Reset() {
    if (operations_) operations_->destroy(*this);
    operations_ = nullptr;
  }

 private:
  struct Operations {
    void (*copy)(const EventPayload& from, EventPayload& to);
    void (*move)(EventPayload& from, EventPayload& to) noexcept;
    void (*destroy)(EventPayload& payload) noexcept;
    const void* (*get)(const EventPayload& payload) noexcept;
    const std::type_info& (*type)() noexcept;
  };

  template <class V>
  static constexpr bool FitsInline() {
    return sizeof(V) <= kInlineCapacity && alignof(V) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<V>;
  }

  template <class V>
  static V* Inline(const EventPayload& p) noexcept {
    return std::launder(reinterpret_cast<V*>(const_cast<unsigned char*>(p.storage_)));
  }
  void*& HeapPointer() noexcept { return *reinterpret_cast<void**>(storage_); }
  void* HeapPointer() const noexcept { return *reinterpret_cast<void* const*>(storage_); }

  template <class V>
  static constexpr Operations MakeOperations() {
    if constexpr (FitsInline<V>()) {
      return {
          [](const EventPayload& from, EventPayload& to) {
            ::new (static_cast<void*>(to.storage_)) V(*Inline<V>(from));
          },
          [](EventPayload& from, EventPayload& to) noexcept {
            ::new (static_cast<void*>(to.storage_)) V(std::move(*Inline<V>(from)));
            Inline<V>(from)->~V();
          },
          [](EventPayload& p) noexcept { Inline<V>(p)->~V(); },
          [](const EventPayload& p) noexcept -> const void* { return Inline<V>(p); },
          []() noexcept -> const std::type_info& { return typeid(V); },
      };
    } else {
      return {
          [](const EventPayload& from, EventPayload& to) {
            to.HeapPointer() = new V(*static_cast<const V*>(from.HeapPointer()));
          },
          [](EventPayload& from, EventPayload& to) noexcept {
            to.HeapPointer() = std::exchange(from.HeapPointer(), nullptr);
          },
          [](EventPayload& p) noexcept { delete static_cast<V*>(p.HeapPointer()); },
          [](const EventPayload& p) noexcept -> const void* { return p.HeapPointer(); },
          []() noexcept -> const std::type_info& { return typeid(V); },
      };
    }
  }

  template <class V>
  static constexpr Operations kOperations = MakeOperations<V>();

  [[noreturn]] void ThrowWrongType(const std::type_info& wanted) const;

  alignas(std::max_align_t) unsigned char storage_[kInlineCapacity] = {};
  const Operations* operations_ = nullptr;
};

}  // namespace D_Framework::Events
