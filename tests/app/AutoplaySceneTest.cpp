#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/TempFolder.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;
using nlohmann::json;

// Long enough for the level to load, the menu to show, the tap, and several seconds of steering.
constexpr int kFrames = 720;

struct RunResult {
  int status = -1;
  std::string log;
};

// The real program on the real assets, headless, with the autopilot playing and its own data folder.
RunResult Autoplay(const fs::path& data) {
  const fs::path log = data.parent_path() / "autoplay.log";
  const std::string command = "\"" + std::string(BURROW_BINARY) + "\" --headless --autoplay --seed 11 --frames " +
                              std::to_string(kFrames) + " --assets \"" + BURROW_SOURCE_DIR + "/assets\" --data-dir \"" +
                              data.string() + "\" > \"" + log.string() + "\" 2>&1";
  const int raw = std::system(command.c_str());
  RunResult run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  run.log = text.str();
  return run;
}

std::vector<json> EventsNamed(const fs::path& analytics, const std::string& name) {
  std::vector<json> found;
  std::ifstream in(analytics);
  for (std::string line; std::getline(in, line);) {
    json event = json::parse(line, nullptr, false);
    if (!event.is_discarded() && event.value("event", "") == name) found.push_back(event);
  }
  return found;
}

json LevelStartParams(int levelCount) {
  return {{"level_number", 1},     {"level_name", "Level1"}, {"level_count", levelCount},
          {"level_diff", "Regular"}, {"level_loop", 1},       {"level_random", false},
          {"level_type", "Normal"},  {"game_mode", "Classic"}};
}

int PlayedLevelsCount(const fs::path& data) {
  json prefs = json::parse(std::ifstream(data / "prefs.json"), nullptr, false);
  if (prefs.is_discarded()) return -1;
  // The store may keep plain values or typed entries; either way the count is an integer.
  const json& entry = prefs.contains("PlayedLevelsCount") ? prefs["PlayedLevelsCount"] : json();
  if (entry.is_number_integer()) return entry.get<int>();
  if (entry.is_object() && entry.contains("int")) return entry["int"].get<int>();
  return -1;
}

TEST(AutoplaySceneTest, FirstRunOnAFreshRecordStartsLevelOneOnceAndCountsIt) {
  TempFolder folder;
  const fs::path data = folder / "data";
  const RunResult run = Autoplay(data);
  ASSERT_EQ(run.status, 0) << run.log;

  EXPECT_NE(run.log.find("Loaded scene 'Base'"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Autopilot: menu is up"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Autopilot: run started"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Autopilot: steering to lane"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("level_start: {level_number=1,level_name=Level1,level_count=1,level_diff=Regular,"
                         "level_loop=1,level_random=False,level_type=Normal,game_mode=Classic}"),
            std::string::npos)
      << run.log;

  const std::vector<json> starts = EventsNamed(data / "analytics.jsonl", "level_start");
  ASSERT_EQ(starts.size(), 1u) << run.log;
  EXPECT_EQ(starts[0]["params"], LevelStartParams(1));
  EXPECT_EQ(PlayedLevelsCount(data), 1);
}

// The record lives in the data folder, so a second process continues it rather than starting over.
TEST(AutoplaySceneTest, SecondRunOnTheSameRecordIsCountedAsTheSecond) {
  TempFolder folder;
  const fs::path data = folder / "data";
  ASSERT_EQ(Autoplay(data).status, 0);
  const RunResult second = Autoplay(data);
  ASSERT_EQ(second.status, 0) << second.log;

  const std::vector<json> starts = EventsNamed(data / "analytics.jsonl", "level_start");
  ASSERT_EQ(starts.size(), 2u) << second.log;
  EXPECT_EQ(starts[1]["params"], LevelStartParams(2));
  EXPECT_EQ(PlayedLevelsCount(data), 2);
}

}  // namespace
}  // namespace burrow::app
