/*
 * Streams a run to disk as it happens. Start writes the header, Note gathers events in pending_,
 * WriteFrame writes and empties them, and Finish closes the file. Note and WriteFrame do nothing
 * unless recording_ is set.
 */
#include "app/ReplayRecorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace burrow::app {

using engine::Log;

int64_t ReplayClockNanoseconds(engine::Clock::TimePoint when) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

bool ReplayRecorder::Start(const std::filesystem::path& path, const ReplayHeader& header, std::string* error) {
  path_ = path;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    if (error) *error = "Cannot write the replay to " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  out_ << ReplayHeaderLine(header) << '\n';
  // Flushing now brings out a write error while Start can still return false.
  out_.flush();
  if (!out_) {
    if (error) *error = "Cannot write the replay to " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  startClock_ = header.clock;
  recording_ = true;
  Log::Info("Recording the run to " + path.string());
  return true;
}

void ReplayRecorder::Note(ReplayEvent event) {
  if (recording_) pending_.events.push_back(std::move(event));
}

void ReplayRecorder::WriteFrame(float dt, engine::Clock::TimePoint clock) {
  if (!recording_) return;
  pending_.dt = dt;
  // Stored relative to the header's clock: a start of 1000 and a reading of 1500 give 500.
  pending_.clock = ReplayClockNanoseconds(clock) - startClock_;
  out_ << ReplayFrameLine(frames_, pending_) << '\n';
  pending_.events.clear();
  ++frames_;
  CheckStream();
}

bool ReplayRecorder::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  // A recorder that was never started has lost nothing, so the answer is true.
  if (!recording_ && !failed_) return true;
  if (recording_) {
    out_ << ReplayEndLine(frames_) << '\n';
    // Pushes out buffered lines so that CheckStream sees their errors before the result is
    // decided.
    out_.flush();
    CheckStream();
  }
  out_.close();
  if (failed_) {
    Log::Error("The replay " + path_.string() + " is incomplete: writing it failed");
    return false;
  }
  recording_ = false;
  Log::Info("Recorded " + std::to_string(frames_) + " frames to " + path_.string());
  return true;
}

void ReplayRecorder::CheckStream() {
  if (out_) return;
  Log::Error("Recording stopped after frame " + std::to_string(frames_) + ": cannot write " + path_.string() +
             " (" + std::strerror(errno) + "); the game goes on");
  // Clearing this stops further writes, so the error is logged once.
  recording_ = false;
  failed_ = true;
}

}  // namespace burrow::app
