/*
 * Counts the failures since the last success and remembers the reason last logged, so repeats stay
 * silent.
 */
#include "engine/services/RepeatedFailureLog.h"

#include "engine/core/Log.h"

namespace burrow::engine {

void RepeatedFailureLog::Failed(std::string_view reason, std::string_view detail) {
  ++failures_;
  // The count test lets a first failure through even when its reason is empty, like the cleared
  // reason_.
  if (failures_ > 1 && reason == reason_) return;
  reason_ = std::string(reason);
  std::string line = what_;
  if (!detail.empty()) line += " (" + std::string(detail) + ")";
  line += ": " + reason_;
  // Three failures for one reason and then a new one give "3 earlier attempts".
  if (failures_ > 1) line += " (failing since " + std::to_string(failures_ - 1) + " earlier attempts)";
  Log::Error(line);
}

void RepeatedFailureLog::Succeeded() {
  if (failures_ == 0) return;
  Log::Info(recovered_ + " (after " + std::to_string(failures_) + " failed attempt" + (failures_ == 1 ? "" : "s") +
            ")");
  failures_ = 0;
  reason_.clear();
}

}  // namespace burrow::engine
