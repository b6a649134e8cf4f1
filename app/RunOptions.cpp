#include "app/RunOptions.h"

#include <cmath>
#include <cstdlib>

namespace app {

bool ParseTimedCall(const std::string& text, TimedCall& call, std::string& error) {
  call.original = text;
  size_t first = text.find(':');
  size_t last = text.rfind(':');
  if (first == std::string::npos || first == last) {
    error = "--call \"" + text + "\": expected TIME:OBJECT:Component.Operation";
    return false;
  }
  std::string timeText = text.substr(0, first);
  char* end = nullptr;
  double time = std::strtod(timeText.c_str(), &end);
  if (timeText.empty() || end != timeText.c_str() + timeText.size() || !std::isfinite(time) || time < 0) {
    error = "--call \"" + text + "\": TIME \"" + timeText + "\" is not a non-negative number of seconds";
    return false;
  }
  std::string object = text.substr(first + 1, last - first - 1);
  std::string target = text.substr(last + 1);
  size_t dot = target.find('.');
  if (object.empty()) {
    error = "--call \"" + text + "\": OBJECT is empty";
    return false;
  }
  if (dot == std::string::npos || dot == 0 || dot + 1 >= target.size()) {
    error = "--call \"" + text + "\": expected Component.Operation after the object, got \"" + target + "\"";
    return false;
  }
  call.time = time;
  call.objectPath = object;
  call.componentType = target.substr(0, dot);
  call.operation = target.substr(dot + 1);
  return true;
}

}  // namespace app
