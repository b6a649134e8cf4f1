/*
 * Supplies the local date and time, and its text, from a source that can be swapped at run time.
 * The text forms read the moment through Now(), so a source set with SetSource drives them too.
 * The source is a single process-wide value read without a lock.
 */
#include "platform/core/DateTime.h"

#include <ctime>
#include <iterator>

#include <fmt/format.h>

namespace engine {
namespace {

std::function<LocalDateTime()>& Source() {
  static std::function<LocalDateTime()> source;
  return source;
}

LocalDateTime SystemNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // `tm` counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

LocalDateTime DateTime::Now() { return Source() ? Source()() : SystemNow(); }

std::string DateTime::NowText() { return ToText(Now()); }

std::string DateTime::ToText(const LocalDateTime& m) {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", m.year, m.month, m.day, m.hour, m.minute, m.second);
}

void DateTime::NowTextInto(std::string& out) {
  LocalDateTime m = Now();
  out.clear();
  fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02} {:02}:{:02}:{:02}", m.year, m.month, m.day, m.hour,
                 m.minute, m.second);
}

void DateTime::SetSource(std::function<LocalDateTime()> source) { Source() = std::move(source); }

}  // namespace engine
