#pragma once
// What every fuzz target shares: the game's types registered, the log kept quiet, and scratch folders in
// memory-backed storage where there is one (a run writes files many thousand times a second).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"

namespace burrow::fuzz {

inline void SetUpGame() {
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  // Bad data makes the game log a lot; printing it would cost more than the run.
  engine::Log::SetStderrEnabled(false);
}

// A fresh empty folder, removed when the process ends.
inline std::filesystem::path ScratchFolder(std::string_view name) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                              : std::filesystem::temp_directory_path();
  std::filesystem::path folder = base / ("burrow-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  static std::filesystem::path* toRemove = nullptr;
  static std::filesystem::path kept;
  kept = folder;
  if (!toRemove) {
    toRemove = &kept;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*toRemove, ignored);
    });
  }
  return folder;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace burrow::fuzz
