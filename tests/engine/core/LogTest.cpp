/*
 * Checks the path of a log line: the pieces are joined into one text, which goes to stderr and to
 * each sink whose level it reaches. Sinks and stderr settings are shared by the whole program, so
 * each test removes the sinks it added and puts the settings back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace burrow::engine {
namespace {

TEST(LogTest, PiecesMakeOneLineForEachSinkFromItsLevelUp) {
  LogCapture everything;
  std::vector<std::string> warnings;
  // Takes warnings and up, so the Info line below reaches the capture but not this list.
  const int sink = Log::AddSink([&](LogLevel, std::string_view text) { warnings.emplace_back(text); }, LogLevel::Warning);
  Log::Info("Worm swallowed a prop (", std::string("Palm3"), ")");
  Log::Warning("Autopilot: tapped ", 25, " times, lane ", -1, ' ', std::string_view("left"));
  Log::RemoveSink(sink);
  EXPECT_EQ(everything.Texts(LogLevel::Info), std::vector<std::string>{"Worm swallowed a prop (Palm3)"});
  EXPECT_EQ(warnings, std::vector<std::string>{"Autopilot: tapped 25 times, lane -1 left"});
}

// Callers skip putting a line together when Enabled says nobody reads its level.
TEST(LogTest, ALevelIsEnabledWhenStderrOrASinkTakesIt) {
  // With stderr at info and the sink at warning, info needs stderr on, while either of the two is
  // enough for a warning.
  const struct {
    bool stderrOn;
    bool sink;  // one sink taking warnings and up
    bool info, warning;
  } cases[] = {
      {true, false, true, true},
      {false, false, false, false},
      {false, true, false, true},
      {true, true, true, true},
  };
  Log::SetStderrLevel(LogLevel::Info);  // as the game runs; the test program keeps stderr to errors
  for (const auto& c : cases) {
    Log::SetStderrEnabled(c.stderrOn);
    // -1 stands for no sink, so the removal at the end of the round is skipped.
    const int sink = c.sink ? Log::AddSink([](LogLevel, std::string_view) {}, LogLevel::Warning) : -1;
    EXPECT_EQ(Log::Enabled(LogLevel::Info), c.info) << c.stderrOn << c.sink;
    EXPECT_EQ(Log::Enabled(LogLevel::Warning), c.warning) << c.stderrOn << c.sink;
    EXPECT_FALSE(Log::Enabled(LogLevel::Debug)) << "stderr starts at info";
    if (sink >= 0) Log::RemoveSink(sink);
  }
  // Puts back the settings of the test program, as they would otherwise carry over into later
  // tests.
  Log::SetStderrEnabled(true);
  Log::SetStderrLevel(LogLevel::Error);
}

TEST(LogTest, ASinkThatLogsWhileHandlingALineLeavesThatLineWhole) {
  LogCapture capture;
  bool inside = false;
  const int sink = Log::AddSink([&](LogLevel level, std::string_view) {
    // The nested line comes back to this same sink; the level check and the flag keep it from
    // logging again without end.
    if (level != LogLevel::Warning || inside) return;
    inside = true;
    Log::Info("nested ", 2);
    inside = false;
  });
  std::vector<std::string> seen;
  // Added after the sink that logs. If sinks are called in that order, this one reads the outer
  // text after the nested line was put together, which is when a shared buffer would show the
  // wrong words.
  const int recorder = Log::AddSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) seen.emplace_back(text);
  });
  Log::Warning("outer ", 1, " line");
  Log::RemoveSink(recorder);
  Log::RemoveSink(sink);
  EXPECT_EQ(seen, std::vector<std::string>{"outer 1 line"});
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "nested 2"));
}

}  // namespace
}  // namespace burrow::engine
