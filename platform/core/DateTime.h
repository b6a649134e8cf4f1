#pragma once
// The current local date and time, replaceable for tests and deterministic runs.

#include <functional>
#include <string>

namespace engine {

/// A calendar moment in local time.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class DateTime {
 public:
  /// The current local date and time from the active source.
  static LocalDateTime Now();
  /// The current moment as "YYYY-MM-DD HH:MM:SS".
  static std::string NowText();
  static std::string ToText(const LocalDateTime& moment);
  /// The current moment's text into `out` (cleared first), reusing its capacity.
  static void NowTextInto(std::string& out);
  /// Replaces the source; an empty function restores the system clock.
  static void SetSource(std::function<LocalDateTime()> source);
};

}  // namespace engine
