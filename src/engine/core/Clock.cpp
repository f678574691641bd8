#include "engine/core/Clock.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace burrow::engine {
namespace {
std::optional<Clock::TimePoint>& Fixed() {
  static std::optional<Clock::TimePoint> fixed;
  return fixed;
}

std::tm ToUtc(Clock::TimePoint when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return utc;
}
}  // namespace

Clock::TimePoint Clock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }
void Clock::SetFixed(TimePoint when) { Fixed() = when; }
void Clock::Advance(std::chrono::milliseconds by) {
  if (Fixed()) *Fixed() += by;
}
void Clock::UseSystem() { Fixed().reset(); }
bool Clock::IsFixed() { return Fixed().has_value(); }

std::string Clock::ToIso8601(TimePoint when) {
  std::tm utc = ToUtc(when);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  if (millis < 0) millis += 1000;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return buffer;
}

std::string Clock::ToCompact(TimePoint when) {
  std::tm utc = ToUtc(when);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

}  // namespace burrow::engine
