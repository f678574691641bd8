#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace burrow::engine {
namespace {

struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
};

LogState& State() {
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
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  }
  for (auto& [id, sink] : state.sinks) sink(level, text);
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int Log::AddSink(Sink sink) {
  LogState& state = State();
  int id = state.nextId++;
  state.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture(bool muteStderr) : mutedStderr_(muteStderr) {
  previousStderr_ = State().stderrEnabled;
  if (muteStderr) State().stderrEnabled = false;
  sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    lines_.push_back(LogLine{level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sinkId_);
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
