#pragma once
// UTC wall clock. Tests pin it with SetFixed / Advance; the game reads it only through Now().
#include <chrono>
#include <string>

namespace burrow::engine {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();
  static void SetFixed(TimePoint when);          // freezes Now() at `when`
  static void Advance(std::chrono::milliseconds by);  // moves a frozen clock on
  static void UseSystem();                       // back to the real clock
  static bool IsFixed();

  // "2026-12-23T03:04:05.123Z"
  static std::string ToIso8601(TimePoint when);
  // "20261223T030405Z", safe in file names
  static std::string ToCompact(TimePoint when);
};

}  // namespace burrow::engine
