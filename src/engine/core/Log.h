#pragma once
// The engine log: every line goes to the sinks (stderr by default); tests capture lines with LogCapture.
//
// A line may be given in pieces, which are only put together when someone reads that level, in a buffer kept
// between lines (so a line costs no allocation either way):
//   Log::Info("Worm swallowed a prop (", name, ")");
//   Log::Info("Autopilot: tapped ", taps, " times in the run-up");
// Pieces are text (string, string_view, C string, char) and integers.
#include <charconv>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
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
  template <class... Pieces>
  static void Debug(const Pieces&... pieces) { Compose(LogLevel::Debug, pieces...); }
  template <class... Pieces>
  static void Info(const Pieces&... pieces) { Compose(LogLevel::Info, pieces...); }
  template <class... Pieces>
  static void Warning(const Pieces&... pieces) { Compose(LogLevel::Warning, pieces...); }
  template <class... Pieces>
  static void Error(const Pieces&... pieces) { Compose(LogLevel::Error, pieces...); }

  // Whether a line of this level reaches anyone (stderr or a sink): when not, nothing is put together.
  static bool Enabled(LogLevel level);

  // Lines below this level do not reach stderr (it starts at Info).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);

  // Returns an id for RemoveSink. A sink sees every line from level `from` up.
  static int AddSink(Sink sink, LogLevel from = LogLevel::Debug);
  static void RemoveSink(int id);

 private:
  template <class... Pieces>
  static void Compose(LogLevel level, const Pieces&... pieces) {
    if constexpr (sizeof...(Pieces) == 1 && (std::is_convertible_v<const Pieces&, std::string_view> && ...)) {
      if (Enabled(level)) Write(level, std::string_view(pieces...));
    } else {
      if (!Enabled(level)) return;
      std::string& line = BeginLine();
      (Append(line, pieces), ...);
      Write(level, line);
      EndLine();
    }
  }
  static void Append(std::string& line, std::string_view text) { line.append(text); }
  static void Append(std::string& line, char c) { line.push_back(c); }
  template <std::integral I>
    requires(!std::is_same_v<I, char> && !std::is_same_v<I, bool>)
  static void Append(std::string& line, I value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
  }
  // The buffer for the line being put together; a line logged while another is (from a sink) gets its own.
  static std::string& BeginLine();
  static void EndLine();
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
