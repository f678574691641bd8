#pragma once
// A failure that may repeat many times a minute (a full disk, a folder without write permission) is logged
// when it first happens and again only when its reason changes, and once more when it is over: a player's
// log names the trouble without drowning in it.
#include <cstddef>
#include <string>
#include <string_view>

namespace burrow::engine {

class RepeatedFailureLog {
 public:
  // `failing` starts every failure line ("Preferences not saved"), `recovered` the line when it is over
  // ("Preferences are saved again").
  RepeatedFailureLog(std::string failing, std::string recovered)
      : what_(std::move(failing)), recovered_(std::move(recovered)) {}

  // Logs "<what>: <reason>" as an error unless the last failure had the same reason; `detail` is added to a
  // logged line only (a count that changes every time must not make each repeat look new).
  void Failed(std::string_view reason, std::string_view detail = {});
  // After failures: one line saying it works again and how many attempts failed meanwhile.
  void Succeeded();

  bool Failing() const { return failures_ > 0; }
  size_t Failures() const { return failures_; }

 private:
  std::string what_;
  std::string recovered_;
  std::string reason_ = {};
  size_t failures_ = 0;  // since the last success
};

}  // namespace burrow::engine
