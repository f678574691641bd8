#pragma once
// Where a replayed run keeps its player data - never in the player's own record. With --data-dir it is the folder
// given, which must not hold player data yet (the replay's results stay there to be looked at); without, a
// temporary folder that goes when the replay ends. Either way the run starts from the player record the recording
// began with, so it meets the same prices, levels and settings.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace burrow::app {

class ReplayDataFolder {
 public:
  enum class Refusal { None, HoldsPlayerData, CannotWrite };

  // Null with `error` (and why in `refusal`) when the folder holds player data or cannot be made and written.
  static std::unique_ptr<ReplayDataFolder> Prepare(const std::optional<std::filesystem::path>& dataDir,
                                                   const nlohmann::json& playerRecord, std::string* error,
                                                   Refusal* refusal);
  // Removes the folder if it was a temporary one.
  ~ReplayDataFolder();
  ReplayDataFolder(const ReplayDataFolder&) = delete;
  ReplayDataFolder& operator=(const ReplayDataFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  bool Temporary() const { return temporary_; }

 private:
  ReplayDataFolder(std::filesystem::path path, bool temporary) : path_(std::move(path)), temporary_(temporary) {}
  std::filesystem::path path_ = {};
  bool temporary_ = false;
};

// The player record kept in `dataFolder` (its prefs.json), or an empty record when there is none or it is not a
// JSON object.
nlohmann::json PlayerRecordIn(const std::filesystem::path& dataFolder);

}  // namespace burrow::app
