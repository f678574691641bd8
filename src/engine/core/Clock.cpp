/*
 * Serves the time from one optional pinned value, falling back to the system clock, and formats
 * times as UTC text. Pinning, advancing, reading and releasing all go through the same
 * function-local static, so they act on one value for the whole process. Both formatters first
 * split the time into calendar fields with the same helper.
 */
#include "engine/core/Clock.h"

#include <cstdio>
#include <optional>

namespace burrow::engine {
namespace {
std::optional<Clock::TimePoint>& Fixed() {
  static std::optional<Clock::TimePoint> fixed;
  return fixed;
}

struct Utc {
  int year = 1970;
  unsigned month = 1, day = 1;
  long hour = 0, minute = 0, second = 0;
};

// Worked out with the calendar arithmetic of <chrono>: the C library's time functions load the time zone data
// on first use (reading files, taking memory) even for UTC.
Utc ToUtc(Clock::TimePoint when) {
  using namespace std::chrono;
  // Floor rounds towards the past, so times before 1970 also give a time of day that is not
  // negative: -1 ms becomes second -1, which is 23:59:59 on 1969-12-31.
  const auto second = floor<seconds>(when);
  const auto day = floor<days>(second);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{second - day};
  return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
          static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
          static_cast<long>(time.seconds().count())};
}
}  // namespace

Clock::TimePoint Clock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }
void Clock::SetFixed(TimePoint when) { Fixed() = when; }
void Clock::Advance(std::chrono::milliseconds by) {
  // Does nothing while the system clock is in use.
  if (Fixed()) *Fixed() += by;
}
void Clock::UseSystem() { Fixed().reset(); }
bool Clock::IsFixed() { return Fixed().has_value(); }

std::string Clock::ToIso8601(TimePoint when) {
  const Utc utc = ToUtc(when);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  // The remainder keeps the sign of the count: -1 ms gives -1, which becomes 999 and fits the
  // floored second.
  if (millis < 0) millis += 1000;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03dZ", utc.year, utc.month, utc.day, utc.hour,
                utc.minute, utc.second, static_cast<int>(millis));
  return buffer;
}

std::string Clock::ToCompact(TimePoint when) {
  const Utc utc = ToUtc(when);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02u%02uT%02ld%02ld%02ldZ", utc.year, utc.month, utc.day, utc.hour,
                utc.minute, utc.second);
  return buffer;
}

}  // namespace burrow::engine
