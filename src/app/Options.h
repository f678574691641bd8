#pragma once
// What the command line asked for; every run mode reads it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace burrow::app {

struct Options {
  bool headless = false;
  std::optional<uint64_t> frames = std::nullopt;  // none: run until quit (or interrupted, headless)
  std::optional<uint64_t> seed = std::nullopt;    // none: a fresh seed, logged so the run can be repeated
  std::optional<std::filesystem::path> dataDir = std::nullopt;
  std::filesystem::path assets = {};  // the parser fills in the source tree's assets folder
  std::string scene = {};             // empty: the first scene of the build list
  bool autoplay = false;
  bool autoplayBuy = false;  // the autopilot also buys upgrades; implies autoplay
  std::string autoplayMode = "play";  // "play", or "mines" (tests: run into mines until dead); implies autoplay
  std::string autoplaySkill = "expert";  // "idle", "casual" or "expert" (AutopilotSkill.h); implies autoplay
  bool fullscreen = false;
  int windowWidth = 540;
  int windowHeight = 960;
  std::optional<std::filesystem::path> screenshot = std::nullopt;
  std::optional<std::filesystem::path> audioDump = std::nullopt;  // headless: the run's sound as a WAV file
  bool benchmark = false;
  bool listTypes = false;
  bool validateLevels = false;  // check and play every level of the build list, then exit
  int validateSeeds = 8;        // how many seeds each bot plays each level with
  std::vector<int> validateOnly = {};  // level numbers to play; empty: all (the others are checked for data only)
  std::optional<std::filesystem::path> record = std::nullopt;  // write what the run is given to this replay file
  std::optional<std::filesystem::path> replay = std::nullopt;  // play this replay file back instead of taking input
};

}  // namespace burrow::app
