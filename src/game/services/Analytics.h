#pragma once
// Game events reported to the shared analytics client, each with a one-line summary in the log.
#include <string>
#include <string_view>

#include "engine/services/AnalyticsClient.h"
#include "game/shared/Enums.h"

namespace burrow::game {

// Only the level start and the level end ask the client to send at once; nothing waits on the client.
// Reads the player record (creating it if need be). Main thread only.
class Analytics {
 public:
  // "level_start" with the level parameters.
  static void LevelStarted(int levelNumber);
  // "level_finish" with the level parameters and the end-of-level ones.
  static void LevelCompleted(int levelNumber, int completionTime, int completePercentage, bool isLoose, int points);
  // LevelCompleted with the loss flag and 0 points; mind the order of the last two arguments.
  static void Loose(int levelNumber, int completePercentage, int completionTime);
  // An event without parameters.
  static void TrackEvent(std::string_view eventName);
  // The value goes out as a float under "level_number".
  static void TrackValueEvent(std::string_view eventName, float eventValue);
  // "vibration_toggled" with the runs started so far.
  static void TrackVibrationToggle();
  // "Upgrade" with the item's name and the level bought.
  static void TrackUpgrade(Enums::UpgradeItem upgradeItem, int level);

  // level_number, level_name, level_count, level_diff, level_loop, level_random, level_type, game_mode; then, for
  // a finish, result, time, progress, continue, points.
  static engine::AnalyticsParams GetLogParams(int levelNumber, bool isLevelFinish, int completePercentage, bool isLoose,
                                              int completionTime, int points);
  // "{key=value,...}" in insertion order: integers in decimal, booleans True/False, floats in shortest form.
  static std::string DictionaryToDebugString(const engine::AnalyticsParams& dictionary);
};

}  // namespace burrow::game
