/*
 * Filters each line by level and passes it to stderr and then to the registered sinks, with the
 * settings held in one shared LogState. Composed lines are built in per-thread buffers between
 * BeginLine and EndLine, which must be paired because they move a depth counter. LogCapture is
 * itself a sink that stores copies of lines while it lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

namespace burrow::engine {
namespace {

struct SinkEntry {
  Log::Sink sink;
  LogLevel from = LogLevel::Debug;
};

struct LogState {
  // Keyed by rising ids, so sinks are called in the order they were added.
  std::map<int, SinkEntry> sinks;
  int nextId = 1;
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
  int sinksFrom = static_cast<int>(LogLevel::Error) + 1;  // the lowest level any sink takes
};

void UpdateSinksFrom(LogState& state) {
  // Without sinks this stays at 4, one above Error, so no level passes; sinks from Warning and
  // Info bring it down to 1.
  state.sinksFrom = static_cast<int>(LogLevel::Error) + 1;
  for (const auto& [id, entry] : state.sinks) state.sinksFrom = std::min(state.sinksFrom, static_cast<int>(entry.from));
}

// Lines being put together, one buffer per depth: a sink may log while it handles a line. A deque, so a deeper
// buffer never moves the ones in use. Made on a thread's first line and kept: a thread-local with a destructor
// would have the C library register it, taking memory, in the middle of some frame.
thread_local std::deque<std::string>* gLineBuffers = nullptr;
thread_local size_t gLineDepth = 0;

LogState& State() {
  // Built on first use, so a line logged during static initialisation still finds its state.
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (state.stderrEnabled && level >= state.stderrLevel) {
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  }
  for (auto& [id, entry] : state.sinks)
    if (level >= entry.from) entry.sink(level, text);
}

bool Log::Enabled(LogLevel level) {
  const LogState& state = State();
  // Must agree with the tests in Write, or composed lines would be dropped or built for no reader.
  // The sink side compares as int because sinksFrom can lie above the last LogLevel.
  return (state.stderrEnabled && level >= state.stderrLevel) || static_cast<int>(level) >= state.sinksFrom;
}

std::string& Log::BeginLine() {
  if (!gLineBuffers) gLineBuffers = new std::deque<std::string>();
  // The outer line uses buffer 0; a line logged by a sink during its Write finds the depth at 1
  // and gets buffer 1.
  if (gLineBuffers->size() <= gLineDepth) gLineBuffers->resize(gLineDepth + 1);
  std::string& line = (*gLineBuffers)[gLineDepth++];
  line.clear();
  return line;
}

// Only the depth drops; the buffer stays for the next line at this depth.
void Log::EndLine() { --gLineDepth; }

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int Log::AddSink(Sink sink, LogLevel from) {
  LogState& state = State();
  int id = state.nextId++;
  state.sinks.emplace(id, SinkEntry{std::move(sink), from});
  UpdateSinksFrom(state);
  return id;
}

void Log::RemoveSink(int id) {
  LogState& state = State();
  state.sinks.erase(id);
  UpdateSinksFrom(state);
}

LogCapture::LogCapture(bool muteStderr) : mutedStderr_(muteStderr) {
  previousStderr_ = State().stderrEnabled;
  if (muteStderr) State().stderrEnabled = false;
  // The sink holds `this`, so the capture must stay at one address and remove the sink before it
  // dies. The text is copied because the view may point into a line buffer that is reused.
  sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    lines_.push_back(LogLine{level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sinkId_);
  // Puts back what the constructor found, so an inner capture that ends first leaves stderr muted
  // for the outer one.
  if (mutedStderr_) State().stderrEnabled = previousStderr_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& line : lines_)
    if (line.level == level) out.push_back(line.text);
  return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_)
    if (line.level == level && line.text == text) ++n;
  return n;
}

}  // namespace burrow::engine
