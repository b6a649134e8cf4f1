#pragma once
// Filling the system's "{0}" texts. Integers print in decimal, floats in the shortest form
// that reads back as the same float (2.5, 1, 0.1).

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>

namespace engine {

/// Fills the positional placeholders of `pattern` ("{0}", "{1}", ...) with `args`.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return fmt::format(fmt::runtime(pattern), args...);
}

/// Like Format, into `out` (cleared first): a buffer reused this way stops allocating once it
/// has grown to the longest text, which keeps repeated log lines off the heap.
template <class... Args>
void FormatInto(std::string& out, std::string_view pattern, const Args&... args) {
  out.clear();
  fmt::format_to(std::back_inserter(out), fmt::runtime(pattern), args...);
}

/// The default text form of a value, as "{0}" would print it.
template <class T>
std::string ToText(const T& value) {
  return fmt::format("{}", value);
}

}  // namespace engine
