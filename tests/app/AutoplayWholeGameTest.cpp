// The autopilot playing the real game from the outside: the real program on the real assets, headless, each run
// with its own player record, judged by the analytics it reports and the record it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/TempFolder.h"
#include "fixtures/RunProgram.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;
using nlohmann::json;

// What one run of the program leaves behind. The status starts at -1, so a result that was never
// filled in cannot pass for a successful exit.
struct RunResult {
  int status = -1;
  std::string log;
  std::vector<json> events;  // the analytics log, in order
};

// GoogleTest builds a new fixture object for each test, so every test has its own folder and
// record. Within one test, repeated calls to Play share that folder. StartFrom has to come before
// Play, since the program reads the record when it runs.
class AutoplayWholeGameTest : public ::testing::Test {
 protected:
  fs::path Data() const { return folder_ / "data"; }

  // A player record to start from, as the game stores it.
  void StartFrom(const json& prefs) {
    // An ofstream does not create missing folders. The stream is a temporary, so the file is
    // flushed and closed at the end of its statement, before any program can read it.
    fs::create_directories(Data());
    std::ofstream(Data() / "prefs.json") << prefs.dump();
  }

  RunResult Play(const std::string& flags, int frames) {
    fixtures::ProgramRun program =
        fixtures::RunProgram(folder_, flags + " --seed 11 --frames " + std::to_string(frames));
    // The events are read only after RunProgram has returned, when the log has its final content.
    return {program.status, std::move(program.output), fixtures::AnalyticsEvents(Data())};
  }

  int StoredInt(const std::string& key) const { return fixtures::StoredInt(Data(), key); }

 private:
  TempFolder folder_;
};

// "name:level" for every level, death and retry event, in order.
std::vector<std::string> Story(const std::vector<json>& events) {
  std::vector<std::string> story;
  for (const json& event : events) {
    const std::string name = event.value("event", "");
    // Other events, such as upgrades, are dropped so that they cannot disturb the sequence a test
    // compares. A level number that is not numeric shows as -1, for example "Death:-1", and fails
    // the comparison visibly.
    if (name != "level_start" && name != "level_finish" && name != "Death" && name != "TryAgainAfterDeath") continue;
    const json& level = event["params"]["level_number"];
    story.push_back(name + ":" + std::to_string(level.is_number() ? level.get<int>() : -1));
  }
  return story;
}

TEST_F(AutoplayWholeGameTest, LevelsOneToThreeAreFinishedOneAfterTheOther) {
  const RunResult run = Play("--autoplay", 11500);
  ASSERT_EQ(run.status, 0) << run.log;

  std::vector<std::string> story = Story(run.events);
  // The length is checked first because resize would pad a short story with empty strings. Cutting
  // to six ignores whatever the autopilot still does in the frames left after level 3.
  ASSERT_GE(story.size(), 6u) << run.log;
  story.resize(6);
  EXPECT_EQ(story, (std::vector<std::string>{"level_start:1", "level_finish:1", "level_start:2", "level_finish:2",
                                             "level_start:3", "level_finish:3"}))
      << run.log;
  EXPECT_NE(run.log.find("Autopilot: tapping to speed up"), std::string::npos);
  EXPECT_NE(run.log.find("Autopilot: pressing"), std::string::npos);
  // At least 4, not exactly 4, because the remaining frames may be enough to finish further
  // levels.
  EXPECT_GE(StoredInt("CurrentLevel"), 4);
}

TEST_F(AutoplayWholeGameTest, TheMinesModeDiesAndTriesTheSameLevelAgain) {
  StartFrom({{"CurrentLevel", 5}, {"CurrentDisplayedLevel", 5}});  // the first level with a mine field
  const RunResult run = Play("--autoplay-mode mines", 4500);
  ASSERT_EQ(run.status, 0) << run.log;

  std::vector<std::string> story = Story(run.events);
  ASSERT_GE(story.size(), 4u) << run.log;
  story.resize(4);
  EXPECT_EQ(story, (std::vector<std::string>{"level_start:5", "Death:5", "TryAgainAfterDeath:5", "level_start:5"}))
      << run.log;
  EXPECT_NE(run.log.find("Autopilot: steering into mines"), std::string::npos);
  // Dying and retrying must not move the record on to the next level.
  EXPECT_EQ(StoredInt("CurrentLevel"), 5);
}

TEST_F(AutoplayWholeGameTest, BuyingSpeedInTheMenuSpendsItsPriceBeforeThePlay) {
  StartFrom({{"EarnedPoints", 130}});  // enough for the first Speed level (100), not the second (125)
  const RunResult run = Play("--autoplay-buy", 600);
  ASSERT_EQ(run.status, 0) << run.log;

  std::vector<std::string> names;
  for (const json& event : run.events) names.push_back(event.value("event", ""));
  // The whole list is compared, so the purchase has to come before the level starts and a second
  // purchase would fail the test.
  ASSERT_EQ(names, (std::vector<std::string>{"Upgrade", "level_start"})) << run.log;
  EXPECT_EQ(run.events[0]["params"], (json{{"UpgradeItem", "Speed"}, {"Level", 2}}));
  EXPECT_NE(run.log.find("Autopilot: buying Speed for 100 points"), std::string::npos) << run.log;
  // 130 points less the price of 100 leaves 30.
  EXPECT_EQ(StoredInt("EarnedPoints"), 30);
}

TEST_F(AutoplayWholeGameTest, AnUnknownAutopilotModeOrSkillIsRefusedByName) {
  const struct {
    const char* flags;
    const char* message;
  } cases[] = {
      {"--autoplay-mode fly", "--autoplay-mode: expected play or mines, got 'fly'"},
      {"--autoplay-skill pro", "--autoplay-skill: expected idle, casual or expert, got 'pro'"},
  };
  // A single frame is requested because the flags should be refused before any play: status 2 and
  // a message that names the flag, the accepted words and the word given.
  for (const auto& c : cases) {
    const RunResult run = Play(c.flags, 1);
    EXPECT_EQ(run.status, 2) << c.flags;
    EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
  }
}

}  // namespace
}  // namespace burrow::app
