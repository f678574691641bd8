/*
 * Runs the whole program with the autopilot on and checks how the start of a level is recorded.
 * Each test owns a temporary folder; the program leaves its analytics log and player record in the
 * data folder inside it, and the tests read both back after the process has ended. The first test
 * also follows the console output from loading through the menu to steering. The second runs the
 * program twice on one folder to show that the counts carry over between processes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/TempFolder.h"
#include "fixtures/RunProgram.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;
using fixtures::ProgramRun;
using nlohmann::json;

// Long enough for the level to load, the menu to show, the tap, and several seconds of steering.
constexpr int kFrames = 720;

// The real program on the real assets, headless, with the autopilot playing and its own data folder.
ProgramRun Autoplay(const TempFolder& folder) {
  // The seed is fixed, so the two runs of the second test are started with identical flags and
  // differ only in the record they find.
  return fixtures::RunProgram(folder, "--autoplay --seed 11 --frames " + std::to_string(kFrames));
}

// Keeps the order of the log, which lets callers take the first match as the earliest. Events
// without a name read as "" and are passed over.
std::vector<json> EventsNamed(const fs::path& data, const std::string& name) {
  std::vector<json> found;
  for (json& event : fixtures::AnalyticsEvents(data))
    if (event.value("event", "") == name) found.push_back(std::move(event));
  return found;
}

// The play count is the one value that differs between the tests: 1 after a fresh start, 2 for the
// second process. The rest stays the same because both runs start Level 1 in its first loop.
json LevelStartParams(int levelCount) {
  return {{"level_number", 1},     {"level_name", "Level1"}, {"level_count", levelCount},
          {"level_diff", "Regular"}, {"level_loop", 1},       {"level_random", false},
          {"level_type", "Normal"},  {"game_mode", "Classic"}};
}

int PlayedLevelsCount(const fs::path& data) {
  return fixtures::StoredInt(data, "PlayedLevelsCount");
}

TEST(AutoplaySceneTest, FirstRunOnAFreshRecordStartsLevelOneOnceAndCountsIt) {
  TempFolder folder;
  const fs::path data = folder / "data";
  const ProgramRun run = Autoplay(folder);
  ASSERT_EQ(run.status, 0) << run.output;

  EXPECT_NE(run.output.find("Loaded scene 'Base'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Loaded level scene 'Level1'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Autopilot: menu is up"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Autopilot: run started"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Autopilot: steering to lane"), std::string::npos) << run.output;
  // The console line spells the boolean as False, while the analytics log compared below holds a
  // JSON false.
  EXPECT_NE(run.output.find("level_start: {level_number=1,level_name=Level1,level_count=1,level_diff=Regular,"
                            "level_loop=1,level_random=False,level_type=Normal,game_mode=Classic}"),
            std::string::npos)
      << run.output;

  const std::vector<json> starts = EventsNamed(data, "level_start");
  // Exactly one: a repeated start event would count the level twice. Stopping here also protects
  // the indexing of starts[0].
  ASSERT_EQ(starts.size(), 1u) << run.output;
  EXPECT_EQ(starts[0]["params"], LevelStartParams(1));
  EXPECT_EQ(PlayedLevelsCount(data), 1);
}

// The record lives in the data folder, so a second process continues it rather than starting over.
TEST(AutoplaySceneTest, SecondRunOnTheSameRecordIsCountedAsTheSecond) {
  TempFolder folder;
  const fs::path data = folder / "data";
  ASSERT_EQ(Autoplay(folder).status, 0);
  const ProgramRun second = Autoplay(folder);
  ASSERT_EQ(second.status, 0) << second.output;

  // The log holds the events of both processes, so starts[0] belongs to the first run and
  // starts[1] to the second.
  const std::vector<json> starts = EventsNamed(data, "level_start");
  ASSERT_EQ(starts.size(), 2u) << second.output;
  EXPECT_EQ(starts[1]["params"], LevelStartParams(2));
  EXPECT_EQ(PlayedLevelsCount(data), 2);
}

}  // namespace
}  // namespace burrow::app
