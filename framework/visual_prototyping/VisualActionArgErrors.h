#pragma once
// The errors of reading visual action arguments: each says what was asked and what was there.

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace D_Framework::VisualPrototyping {

/// Raised when an argument is read at an index the list does not have.
class VisualActionArgIndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// Raised when a value is asked for as a type it is not: an argument read as another type, an
/// empty entry, or a factory given a value of another enumeration.
class VisualActionArgCastError : public std::bad_cast {
 public:
  explicit VisualActionArgCastError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace D_Framework::VisualPrototyping
