#include "app/RunOptions.h"

#include <charconv>

namespace app {

namespace {

// A whole number of pixels from `text`, all of it digits, 1 to kMaxWindowSide.
bool ParseSide(std::string_view text, int& side) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWindowSide)
    return false;
  side = value;
  return true;
}

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error) {
  size_t cross = text.find_first_of("xX");
  int w = 0, h = 0;
  if (cross == std::string::npos || !ParseSide(std::string_view(text).substr(0, cross), w) ||
      !ParseSide(std::string_view(text).substr(cross + 1), h)) {
    error = "--size expects WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxWindowSide) +
            " (such as 540x960), got \"" + text + "\"";
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ParseTimedCall(const std::string& text, TimedCall& call, std::string& error) {
  call.original = text;
  return engine::ParseDesignerCall(text, call, error);
}

}  // namespace app
