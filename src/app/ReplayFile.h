#pragma once
// The replay file: everything a run was given from outside, so a later run given the same ends the same.
// JSON lines, a header first, then one line per frame, then a closing line:
//
//   {"replay":"burrow","format":1,"version":"0.1.0","seed":11,"scene":"","screen":[540,960,96.0],
//    "window":false,"autoplay":true,"clock":1767225600000000000,"player":{"CurrentLevel":2,...}}
//   {"f":0,"dt":0.01666666753590107,"t":0,"in":[["press",2,270.0,480.0],["release",2]]}
//   {"end":3000}
//
// Header: the game's version, the random seed, the scene started ("" for the build list), the screen (pixels and
// dots per inch) the scenes loaded with, whether a window and the autopilot were used (for the reader), the game
// clock when the recording began (nanoseconds since 1970, UTC) and the player record (prefs.json) it began from.
// Frame f: the frame time it ran with, the game clock during it (nanoseconds after "clock") and, in order, what
// the world was given before it: finger events ("press"/"move" finger x y, "release"/"cancel" finger; pixels,
// origin bottom-left), typed text ("text" utf8), editing keys ("key" name), menu commands from keys and pads
// ("command" name), the resting mouse ("hover" x y, "hoverEnd") and screen changes ("screen" width height dpi). "in" is left out when nothing came. The closing line counts the frames; without it the file was
// cut off.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/UiInput.h"

namespace burrow::app {

inline constexpr int kReplayFormat = 1;

struct ReplayEvent {
  enum class Kind : uint8_t { Press, Move, Release, Cancel, Text, Key, Screen, Command, Hover, HoverEnd };
  Kind kind = Kind::Press;
  int finger = 0;         // Press, Move, Release, Cancel
  float x = 0.f;          // Press, Move, Hover
  float y = 0.f;
  std::string text = {};  // Text
  engine::UiKey key = engine::UiKey::Enter;  // Key
  engine::UiCommand command = engine::UiCommand::Submit;  // Command
  int width = 0;          // Screen, pixels
  int height = 0;
  float dpi = 0.f;
};

struct ReplayFrame {
  float dt = 0.f;         // seconds, as passed to the frame
  int64_t clock = 0;      // nanoseconds after the header's clock
  std::vector<ReplayEvent> events = {};
};

struct ReplayHeader {
  std::string version = {};
  uint64_t seed = 0;
  std::string scene = {};
  int screenWidth = 0;
  int screenHeight = 0;
  float dpi = 96.f;
  bool window = false;
  bool autoplay = false;
  int64_t clock = 0;  // nanoseconds since 1970, UTC
  nlohmann::json player = nlohmann::json::object();
};

struct Replay {
  ReplayHeader header = {};
  std::vector<ReplayFrame> frames = {};
};

// Each without its trailing '\n'.
std::string ReplayHeaderLine(const ReplayHeader& header);
std::string ReplayFrameLine(uint64_t index, const ReplayFrame& frame);
std::string ReplayEndLine(uint64_t frames);

// The whole replay, or nullopt with `error` saying what is wrong and where ("<file>: line 7: ..."): a file that
// cannot be read, is not a replay, was written by another version of the game, is damaged or was cut off.
std::optional<Replay> ReadReplay(const std::filesystem::path& path, std::string* error);

}  // namespace burrow::app
