#pragma once
// The parser contract: Parse returns a lazy sequence whose every begin() runs a fresh enumeration.

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace D_Framework {

/// One pass over a lazily produced sequence of T.
template <class T>
class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  /// Produces the next element; false once the sequence has ended.
  virtual bool MoveNext() = 0;
  /// The element produced by the last successful MoveNext.
  virtual const T& Current() const = 0;
};

/// An input range over a lazily produced sequence. Nothing runs until begin(), which starts a new
/// enumeration and takes its first step; the enumeration ends with its iterator.
template <class T>
class LazySequence {
 public:
  using EnumeratorFactory = std::function<std::unique_ptr<IEnumerator<T>>()>;

  /// Move-only input iterator owning one enumeration.
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    Iterator() = default;
    explicit Iterator(std::unique_ptr<IEnumerator<T>> enumerator) : enumerator_(std::move(enumerator)) { Advance(); }
    Iterator(Iterator&&) noexcept = default;
    Iterator& operator=(Iterator&&) noexcept = default;
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    /// The current element; valid until the next increment.
    const T& operator*() const { return enumerator_->Current(); }
    const T* operator->() const { return &enumerator_->Current(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    /// True once the enumeration has ended.
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.enumerator_ == nullptr; }

   private:
    void Advance() {
      // Dropping the enumerator at the end releases whatever it holds (an open file) at once.
      if (enumerator_ && !enumerator_->MoveNext()) enumerator_.reset();
    }

    std::unique_ptr<IEnumerator<T>> enumerator_;
  };

  explicit LazySequence(EnumeratorFactory factory) : factory_(std::move(factory)) {}

  /// Starts a new enumeration and takes its first step (which may throw what that step throws).
  Iterator begin() const { return Iterator(factory_()); }
  std::default_sentinel_t end() const { return {}; }

 private:
  EnumeratorFactory factory_;
};

/// Reads a file at a path into a lazy sequence of T.
template <class T>
class IParser {
 public:
  virtual ~IParser() = default;
  /// The sequence of elements of the file at `path`; no input or output happens until it is
  /// enumerated.
  virtual LazySequence<T> Parse(const std::string& path) const = 0;
};

}  // namespace D_Framework
