/*
 * Builds named parameter lists for game events, hands them to the shared client and logs a
 * readable copy. Most events go through Report, which fixes the order of the steps: summary,
 * report, optional send, log line. The level events share GetLogParams, which mixes the caller's
 * numbers with the player record, so the record must be up to date before a level event is raised.
 */
#include "game/services/Analytics.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "game/progress/PlayerData.h"
#include "game/shared/Format.h"

namespace burrow::game {
namespace {

engine::AnalyticsClient& Client() {
  return engine::AnalyticsClient::Instance();
}

// Reports, sends when asked, then writes the summary line.
void Report(std::string_view eventName, engine::AnalyticsParams params, std::string_view logPrefix, bool send) {
  // Put together before the parameters move on, and only when the line will be read.
  const std::string summary = engine::Log::Enabled(engine::LogLevel::Info)
                                  ? std::string(logPrefix) + ": " + Analytics::DictionaryToDebugString(params)
                                  : std::string();
  // The move leaves params unspecified, so nothing below may read it.
  Client().ReportEvent(eventName, std::move(params));
  // The send comes after the report so that the buffer already holds this event when it goes out.
  if (send) Client().SendEventsBuffer();
  // Empty text means that logging was off: a real summary has at least ": {}" in it.
  if (!summary.empty()) engine::Log::Info(summary);
}

}  // namespace

// With the finish flag false, GetLogParams ignores the four arguments after it, so the zeros here
// are not reported.
void Analytics::LevelStarted(int levelNumber) {
  Report("level_start", GetLogParams(levelNumber, false, 0, false, 0, 0), "level_start", true);
}

// Time comes before percentage here but after it in GetLogParams. Both are int, so swapping them
// would compile without a warning.
void Analytics::LevelCompleted(int levelNumber, int completionTime, int completePercentage, bool isLoose, int points) {
  Report("level_finish", GetLogParams(levelNumber, true, completePercentage, isLoose, completionTime, points),
         "level_finish", true);
}

// Loose(7, 40, 95) means 40 percent after 95 time units and becomes LevelCompleted(7, 95, 40,
// true, 0).
void Analytics::Loose(int levelNumber, int completePercentage, int completionTime) {
  LevelCompleted(levelNumber, completionTime, completePercentage, true, 0);
}

// Skips Report because there are no parameters to summarise; the log line is the bare event name.
void Analytics::TrackEvent(std::string_view eventName) {
  Client().ReportEvent(eventName);
  engine::Log::Info(eventName);
}

void Analytics::TrackValueEvent(std::string_view eventName, float eventValue) {
  Report(eventName, {{"level_number", eventValue}}, eventName, false);
}

void Analytics::TrackVibrationToggle() {
  Report("vibration_toggled", {{"LevelsCount", PlayerData::Ensure().LevelsCount()}}, "vibration_toggled", false);
}

void Analytics::TrackUpgrade(Enums::UpgradeItem upgradeItem, int level) {
  // The summary line is headed by the item key, not by the event name.
  Report("Upgrade", {{"UpgradeItem", Enums::NameOf(upgradeItem)}, {"Level", level}}, "UpgradeItem", false);
}

engine::AnalyticsParams Analytics::GetLogParams(int levelNumber, bool isLevelFinish, int completePercentage,
                                                bool isLoose, int completionTime, int points) {
  const PlayerData& record = PlayerData::Ensure();
  // The difficulty, loop, type and mode entries are constants. level_random is true when the
  // current level is below the displayed one: 3 against 12 gives true, 12 against 12 gives false.
  engine::AnalyticsParams params = {
      {"level_number", levelNumber},
      {"level_name", "Level" + std::to_string(levelNumber)},
      {"level_count", record.LevelsCount()},
      {"level_diff", "Regular"},
      {"level_loop", 1},
      {"level_random", record.CurrentLevel() < record.CurrentDisplayedLevel()},
      {"level_type", "Normal"},
      {"game_mode", "Classic"},
  };
  // Left out at the start of a level, where no result exists yet. "continue" is sent as the text
  // "0", not as a number.
  if (isLevelFinish) {
    params.emplace_back("result", isLoose ? "Loose" : "Win");
    params.emplace_back("time", completionTime);
    params.emplace_back("progress", completePercentage);
    params.emplace_back("continue", "0");
    params.emplace_back("points", points);
  }
  return params;
}

// An empty list gives "{}". Keys and text values are not escaped, so a comma or '=' inside one
// looks like a separator.
std::string Analytics::DictionaryToDebugString(const engine::AnalyticsParams& dictionary) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : dictionary) {
    if (!first) text += ',';
    first = false;
    text += key;
    text += '=';
    text += std::visit(
        [](const auto& v) -> std::string {
          using V = std::decay_t<decltype(v)>;
          // Text is returned as it stands; other types go through ToText, so a flag reads True or
          // False rather than 1 or 0.
          if constexpr (std::is_same_v<V, std::string>)
            return v;
          else
            return ToText(v);
        },
        value);
  }
  text += '}';
  return text;
}

}  // namespace burrow::game
