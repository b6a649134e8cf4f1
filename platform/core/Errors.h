#pragma once
// Error types shared by every layer.

#include <stdexcept>
#include <string>

namespace engine {

/// Raised by operations that exist but are not implemented yet.
class NotImplementedError : public std::logic_error {
 public:
  /// The message carried when none is given.
  static constexpr const char* kDefaultMessage = "The method or operation is not implemented.";

  /// Carries the default message.
  NotImplementedError() : std::logic_error(kDefaultMessage) {}
  /// Carries `message` unchanged.
  explicit NotImplementedError(const std::string& message) : std::logic_error(message) {}
};

}  // namespace engine
