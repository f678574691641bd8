#pragma once
// Writes a replay file while the game runs (format in ReplayFile.h): the header at the start, one line per frame
// with what the world was given before it, the closing line at the end. A run whose recording cannot be written
// plays on; it says so once, and the file keeps no closing line, so no replay takes it for whole.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/core/Clock.h"

namespace burrow::app {

class ReplayRecorder {
 public:
  // Creates or empties `path` and writes `header`, whose clock becomes the zero of every frame's clock reading.
  // False with `error` when the file cannot be written.
  [[nodiscard]] bool Start(const std::filesystem::path& path, const ReplayHeader& header, std::string* error);
  bool Recording() const { return recording_; }

  // Something the world was given; it belongs to the next frame written.
  void Note(ReplayEvent event);
  // The frame about to run: its frame time, the game clock during it and what was noted since the last one.
  void WriteFrame(float dt, engine::Clock::TimePoint clock);
  // Writes the closing line and closes the file. True when the whole recording reached the file. A second call
  // does nothing and returns the first one's answer.
  bool Finish();

  uint64_t Frames() const { return frames_; }

 private:
  void CheckStream();

  std::filesystem::path path_ = {};
  std::ofstream out_ = {};
  int64_t startClock_ = 0;
  ReplayFrame pending_ = {};
  uint64_t frames_ = 0;
  bool recording_ = false;
  bool failed_ = false;
  bool finished_ = false;
};

// Nanoseconds since 1970 of a game clock reading, as replay files count time.
int64_t ReplayClockNanoseconds(engine::Clock::TimePoint when);

}  // namespace burrow::app
