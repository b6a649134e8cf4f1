/*
 * Builds the error for a payload read as the wrong type, making both type names readable where the
 * C++ ABI header exists.
 */
#include "framework/core/events/EventPayload.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define KC_HAS_DEMANGLER 1
#endif

namespace D_Framework::Events {
namespace {

/// The readable name of a type, for error messages.
std::string TypeName(const std::type_info& type) {
  // An empty payload reports typeid(void), so its message ends in "it holds nothing".
  if (type == typeid(void)) return "nothing";
#ifdef KC_HAS_DEMANGLER
  int status = 0;
  // The demangler returns a malloc'ed buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  if (status == 0 && readable) return readable.get();
#endif
  return type.name();
}

}  // namespace

void EventPayload::ThrowWrongType(const std::type_info& wanted) const {
  throw std::logic_error("EventPayload: read as " + TypeName(wanted) + " but it holds " + TypeName(Type()));
}

}  // namespace D_Framework::Events
