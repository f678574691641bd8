/*
 * Buffers reported events in a bounded queue and empties it in one batch, either into a JSON-lines
 * file or, without a folder, into an in-memory list. Reporting only touches the queue; the disk is
 * reached through SendEventsBuffer, which the destructor also runs by way of Flush. The queue is
 * cleared only after the whole batch has been handed over, so a failed send can simply be
 * repeated.
 */
#include "engine/services/AnalyticsClient.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "platform/Files.h"

namespace burrow::engine {
using nlohmann::ordered_json;

namespace {

// Through the float's shortest text, so 0.1f is written as 0.1 and not as 0.10000000149011612.
ordered_json FloatToJson(float value) {
  // JSON has no NaN or infinity, so these become null.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double widened = 0.0;
  std::from_chars(text, end, widened);
  return widened;
}

std::unique_ptr<AnalyticsClient>& Slot() {
  // Never destroyed: a flush during static destruction could outlive the log.
  static auto* slot = new std::unique_ptr<AnalyticsClient>(std::make_unique<AnalyticsClient>());
  return *slot;
}

}  // namespace

AnalyticsClient::AnalyticsClient(std::optional<std::filesystem::path> stateFolder, std::size_t queueLimit)
    : folder_(std::move(stateFolder)), queueLimit_(queueLimit) {
  assert(queueLimit > 0 && "the analytics queue must hold at least one event");
}

AnalyticsClient::~AnalyticsClient() {
  // Nothing can retry after this, so a failed last write is reported with the number of events
  // still queued.
  if (!Flush()) Log::Error(std::to_string(queue_.size()) + " analytics events were never written and are lost");
}

void AnalyticsClient::ReportEvent(std::string_view name, AnalyticsParams params) {
  if (queue_.size() >= queueLimit_) {
    // The count goes back to zero only after a successful send, so failed sends in between do not
    // bring the warning up again.
    if (droppedSinceSend_ == 0) {
      Log::Warning("Analytics queue is full (" + std::to_string(queueLimit_) +
                   " events): dropping the oldest until it is sent");
    }
    queue_.pop_front();
    ++droppedSinceSend_;
  }
  queue_.push_back(AnalyticsRecord{Clock::ToIso8601(Clock::Now()), std::string(name), std::move(params)});
}

void AnalyticsClient::ReportEvent(std::string_view name) { ReportEvent(name, {}); }

bool AnalyticsClient::SendEventsBuffer() {
  if (queue_.empty()) return true;
  if (folder_) {
    std::string lines;
    for (const AnalyticsRecord& record : queue_) {
      lines += ToJsonLine(record);
      lines += '\n';
    }
    std::string error;
    size_t torn = 0;
    if (!platform::EnsureDirectory(*folder_, &error) ||
        !platform::AppendLinesToFile(*folder_ / kFileName, lines, &error, &torn)) {
      // Returning here leaves both the queue and the drop count untouched for the next attempt.
      writeFailures_.Failed(error, std::to_string(queue_.size()) + " kept queued");
      return false;
    }
    if (torn > 0)
      Log::Warning("The analytics log ended in a torn line (" + std::to_string(torn) +
                   " bytes, from a run that stopped while writing); cut it off before appending");
    writeFailures_.Succeeded();
  } else {
    sent_.insert(sent_.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  }
  // Needed in both branches: moving the records out leaves emptied ones behind in the queue.
  queue_.clear();
  if (droppedSinceSend_ > 0) {
    Log::Info(std::to_string(droppedSinceSend_) + " analytics events were dropped while the queue was full");
    droppedSinceSend_ = 0;
  }
  return true;
}

std::optional<std::filesystem::path> AnalyticsClient::FilePath() const {
  if (!folder_) return std::nullopt;
  return *folder_ / kFileName;
}

std::string AnalyticsClient::ToJsonLine(const AnalyticsRecord& record) {
  ordered_json params = ordered_json::object();
  for (const auto& [key, value] : record.params) {
    // Assigning through the key makes a repeated one overwrite its earlier value in place instead
    // of adding a second entry.
    params[key] = std::visit(
        [](const auto& v) -> ordered_json {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
            return FloatToJson(v);
          } else {
            return v;
          }
        },
        value);
  }
  ordered_json line = ordered_json::object();
  line["time"] = record.time;
  line["event"] = record.name;
  line["params"] = std::move(params);
  // Indent -1 keeps the record on one line, and line breaks inside strings are escaped. The
  // replace handler turns invalid UTF-8 into U+FFFD, where the default would throw.
  return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

AnalyticsClient& AnalyticsClient::Instance() { return *Slot(); }

void AnalyticsClient::SetInstance(std::unique_ptr<AnalyticsClient> client) {
  Slot() = client ? std::move(client) : std::make_unique<AnalyticsClient>();
}

}  // namespace burrow::engine
