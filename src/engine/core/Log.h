#pragma once
// The engine log: every line goes to the sinks (stderr by default); tests capture lines with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace burrow::engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Lines below this level reach no sink (the stderr sink starts at Info).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);

  // Returns an id for RemoveSink. Sinks see every level.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line written while it lives. Quiet by default: stderr is muted meanwhile.
class LogCapture {
 public:
  explicit LogCapture(bool muteStderr = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts(LogLevel level) const;
  std::vector<std::string> Errors() const { return Texts(LogLevel::Error); }
  bool Contains(LogLevel level, std::string_view text) const;  // exact line match
  bool ContainsSubstring(std::string_view fragment) const;
  int Count(LogLevel level, std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int sinkId_ = -1;
  bool mutedStderr_ = false;
  bool previousStderr_ = true;
};

}  // namespace burrow::engine
