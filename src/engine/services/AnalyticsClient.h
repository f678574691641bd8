#pragma once
// Analytics events: queued in memory as they are reported, appended as JSON lines to analytics.jsonl when sent.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/RepeatedFailureLog.h"

namespace burrow::engine {

// A string literal becomes a string; a double does not convert, so floats are written 4.f or static_cast<float>.
using AnalyticsValue = std::variant<int, float, bool, std::string>;
// Written in this order; a repeated key keeps its first place and its last value.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsRecord {
  std::string time = {};  // ISO-8601 UTC, taken when the event was reported
  std::string name = {};
  AnalyticsParams params = {};
};

// One line of analytics.jsonl:
//   {"time":"2026-12-23T03:04:05.123Z","event":"level_start","params":{"level_number":1,"ratio":4.0,...}}
// Integers are JSON integers, floats always carry a decimal point (non-finite floats become null), booleans and
// strings are themselves. Lines are written whole or not at all; a torn last line left by a crash mid-append is
// cut off before the next append.
//
// Main thread only. The queue holds at most `queueLimit` events; beyond that the oldest are dropped, with one
// warning until the queue is next sent.
class AnalyticsClient {
 public:
  static constexpr std::size_t kDefaultQueueLimit = 1024;
  static constexpr const char* kFileName = "analytics.jsonl";

  // Without a folder, sending only moves events to SentEvents() (tests, and the default shared client).
  AnalyticsClient() = default;
  // Sends to <stateFolder>/analytics.jsonl (folderless with nullopt); the folder is created when first needed.
  explicit AnalyticsClient(std::optional<std::filesystem::path> stateFolder,
                           std::size_t queueLimit = kDefaultQueueLimit);
  // Flushes.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  void ReportEvent(std::string_view name, AnalyticsParams params);
  void ReportEvent(std::string_view name);
  // Writes every queued event now. On failure keeps the events queued and returns false, logging an error naming
  // the file the first time and whenever the reason changes; the next send tries them again.
  bool SendEventsBuffer();
  // The same as SendEventsBuffer; the app calls it at exit.
  bool Flush() { return SendEventsBuffer(); }

  std::size_t QueuedCount() const { return queue_.size(); }
  const std::deque<AnalyticsRecord>& Queued() const { return queue_; }
  // Folderless clients only: everything sent so far, oldest first.
  const std::vector<AnalyticsRecord>& SentEvents() const { return sent_; }
  // Empty for a folderless client.
  std::optional<std::filesystem::path> FilePath() const;

  static std::string ToJsonLine(const AnalyticsRecord& record);  // without the trailing '\n'

  // The shared client the game reports to; a folderless one until SetInstance. The reference stays valid until
  // the next SetInstance. The shared client is never destroyed at exit, so the app must Flush() it.
  static AnalyticsClient& Instance();
  // Replaces the shared client (the old one flushes as it goes); nullptr installs a fresh folderless one.
  static void SetInstance(std::unique_ptr<AnalyticsClient> client);

 private:
  std::optional<std::filesystem::path> folder_ = std::nullopt;
  std::size_t queueLimit_ = kDefaultQueueLimit;
  std::deque<AnalyticsRecord> queue_ = {};
  std::vector<AnalyticsRecord> sent_ = {};
  std::size_t droppedSinceSend_ = 0;
  RepeatedFailureLog writeFailures_{"Analytics events not written", "Analytics events are written again"};
};

}  // namespace burrow::engine
