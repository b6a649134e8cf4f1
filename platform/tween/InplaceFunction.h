#pragma once
// A move-only callable stored inside the object itself: no heap, so tweens made from a warm pool
// allocate nothing. A callable larger than the capacity is a compile-time error. Moving one moves
// the callable it holds; a callable whose move throws (a copied std::string running out of
// memory) ends the program.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

/// Holds any callable of the signature whose size fits `Capacity` bytes.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  /// Holds nothing; calling it is not allowed.
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}

  /// Holds `callable`, moved or copied into the inline storage.
  template <class F, class D = std::decay_t<F>>
  requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>) InplaceFunction(F&& callable) {
    static_assert(sizeof(D) <= Capacity, "callable too large for this function's inline storage");
    static_assert(alignof(D) <= alignof(std::max_align_t), "callable over-aligned");
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(callable));
    ops_ = &kOps<D>;
  }

  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;
  ~InplaceFunction() { Reset(); }

  /// Drops the held callable (running its destructor).
  void Reset() {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(storage_);
  }

  /// True when a callable is held.
  explicit operator bool() const { return ops_ != nullptr; }

  /// Calls the held callable; the caller makes sure one is held.
  R operator()(Args... args) const { return ops_->invoke(storage_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };

  template <class D>
  static constexpr Ops kOps = {
      [](void* self, Args&&... args) -> R { return (*static_cast<D*>(self))(std::forward<Args>(args)...); },
      [](void* to, void* from) {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* self) { static_cast<D*>(self)->~D(); },
  };

  void MoveFrom(InplaceFunction& other) {
    if (!other.ops_) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
