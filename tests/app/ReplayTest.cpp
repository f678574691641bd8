// Recording a run and playing it back with the real program on the real assets: the replay, with no autopilot,
// meets the same game, reports the same analytics and leaves the same player record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/TempFolder.h"
#include "fixtures/PrivateDisplay.h"
#include "fixtures/RunProgram.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;
using fixtures::ProgramRun;
using fixtures::RunProgram;
using nlohmann::json;

// What the game said about itself, in order: its log lines without those about how the run was driven or
// what the machine offered (a sound card, say), and without what libraries print of their own.
std::vector<std::string> GameLog(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    bool aside = line.empty() || line[0] != '[';
    for (const char* driving : {"Autopilot:", "Seed ", "Game data from", "Recording the run", "Recorded ", "Replay",
                                "Ran ", "No sound:", "KB resident"})
      aside = aside || line.find(driving) != std::string::npos;
    if (!aside) lines.push_back(line);
  }
  return lines;
}

json Prefs(const fs::path& data) { return json::parse(std::ifstream(data / "prefs.json"), nullptr, false); }

class ReplayTest : public ::testing::Test {
 protected:
  // A player who has reached level 2 with points to spend: the replay must start where the recording did.
  void SetUp() override {
    fs::create_directories(recorded_ / "data");
    std::ofstream(recorded_ / "data" / "prefs.json")
        << json{{"CurrentLevel", 2}, {"CurrentDisplayedLevel", 2}, {"EarnedPoints", 300}}.dump();
  }
  fs::path Recording() const { return recorded_ / "run.replay"; }

  void ExpectSameOutcome(const ProgramRun& recorded, const ProgramRun& replayed) {
    const std::vector<json> events = fixtures::AnalyticsEvents(recorded_ / "data");
    EXPECT_EQ(fixtures::AnalyticsEvents(replayed_ / "data"), events) << replayed.output;
    EXPECT_EQ(Prefs(replayed_ / "data"), Prefs(recorded_ / "data"));
    EXPECT_EQ(GameLog(replayed.output), GameLog(recorded.output));
    EXPECT_EQ(replayed.output.find("Autopilot:"), std::string::npos) << "the replay plays without the autopilot";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["params"]["level_number"], 2) << "it started from the recorded player record";
  }

  TempFolder recorded_;
  TempFolder replayed_;
};

TEST_F(ReplayTest, AnAutoplayedRunReplayedHeadlessEndsTheSame) {
  const ProgramRun recorded = RunProgram(recorded_, "--autoplay --seed 5 --frames 4200 --record \"" +
                                                        Recording().string() + "\"");
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const ProgramRun replayed = RunProgram(replayed_, "--replay \"" + Recording().string() + "\"");
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("Replay finished"), std::string::npos) << replayed.output;

  std::vector<std::string> names;
  for (const json& event : fixtures::AnalyticsEvents(recorded_ / "data")) names.push_back(event["event"]);
  EXPECT_NE(std::find(names.begin(), names.end(), "level_finish"), names.end()) << "the run got to a finish";
  ExpectSameOutcome(recorded, replayed);
}

// The window's frames last as long as they happen to, and its clock runs on; the replay plays them as they were.
TEST_F(ReplayTest, ARunRecordedInTheWindowReplaysHeadlessTheSame) {
  fixtures::PrivateDisplay display;
  if (!display.Problem().empty()) GTEST_SKIP() << display.Problem();
  ProgramRun recorded;
  recorded.status = display.Run(std::string("\"") + BURROW_BINARY + "\" --assets \"" + BURROW_SOURCE_DIR +
                                    "/assets\" --data-dir \"" + (recorded_ / "data").string() +
                                    "\" --window 360x640 --autoplay --seed 5 --frames 900 --record \"" +
                                    Recording().string() + "\"",
                                &recorded.output);
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const ProgramRun replayed = RunProgram(replayed_, "--replay \"" + Recording().string() + "\"");
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  ExpectSameOutcome(recorded, replayed);
}

TEST_F(ReplayTest, AReplayFromAnotherVersionIsRefusedAndNothingRuns) {
  const ProgramRun recorded = RunProgram(recorded_, "--frames 10 --record \"" + Recording().string() + "\"");
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  std::string text = engine::testing::ReadText(Recording());
  text.replace(text.find(BURROW_VERSION), std::string(BURROW_VERSION).size(), "0.0.1");
  engine::testing::WriteText(Recording(), text);

  const ProgramRun replayed = RunProgram(replayed_, "--replay \"" + Recording().string() + "\"");
  EXPECT_EQ(replayed.status, 2) << replayed.output;
  EXPECT_NE(replayed.output.find("was recorded by burrow 0.0.1"), std::string::npos) << replayed.output;
  EXPECT_EQ(replayed.output.find("Ran "), std::string::npos) << replayed.output;
}

TEST_F(ReplayTest, AReplayNeverWritesOverAPlayersData) {
  const ProgramRun recorded = RunProgram(recorded_, "--frames 10 --record \"" + Recording().string() + "\"");
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const std::string before = engine::testing::ReadText(recorded_ / "data" / "prefs.json");
  // RunProgram points --data-dir at the recorded run's own folder, which holds its player record.
  const ProgramRun replayed = RunProgram(recorded_, "--replay \"" + Recording().string() + "\"");
  EXPECT_EQ(replayed.status, 2) << replayed.output;
  EXPECT_NE(replayed.output.find("will not write over the player data"), std::string::npos) << replayed.output;
  EXPECT_EQ(engine::testing::ReadText(recorded_ / "data" / "prefs.json"), before);
}

}  // namespace
}  // namespace burrow::app
