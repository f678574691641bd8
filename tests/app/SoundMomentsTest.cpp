// Every game moment the log names is heard in the frame it happens: the real program on the shipped levels,
// played by the autopilot, with a recording audio back end listening.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "fixtures/GameServices.h"
#include "fixtures/InProcessRun.h"
#include "game/services/GameSounds.h"

namespace burrow::app {
namespace {

using engine::AudioRequest;
using game::GameSounds;
using nlohmann::json;

struct Moment {
  const char* logged;  // a fragment of the log line the moment writes ('^': the start of the line)
  const char* sound;
  AudioRequest::Kind kind = AudioRequest::Kind::Sound;
};

struct RunCase {
  const char* name;
  json prefs;
  const char* flags;
  int frames;
  std::vector<Moment> moments;
};

// Test names and failures show the run by its name.
void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

json AtLevel(int level, json more = json::object()) {
  more["CurrentLevel"] = level;
  more["CurrentDisplayedLevel"] = level;
  return more;
}

const std::vector<RunCase> kRuns = {
    {"Level1",
     AtLevel(1),
     "--autoplay",
     3200,
     {{"Worm swallowed a prop", GameSounds::Swallow},
      {"Worm smashed a finish block", GameSounds::BlockSmash},
      {"Chest opened", GameSounds::ChestOpen},
      {"level_finish:", GameSounds::Victory},
      {"level_start:", GameSounds::RunMusic, AudioRequest::Kind::Music}}},
    {"Level2", AtLevel(2), "--autoplay", 2400,
     {{"Worm broke into a house", GameSounds::HouseBreak}, {"house parts", GameSounds::HousePart}}},
    // Crowds on the way; then a row far longer than the worm: it is used up among the blocks and the screen says
    // keep going.
    {"Level3UsedUp",
     AtLevel(3, {{"CurrentUpgradeLevel", 30}}),
     "--autoplay",
     3600,
     {{"Worm swallowed 8 crowd characters", GameSounds::CrowdCharacter},
      {"Worm used up at the finish", GameSounds::KeepGoing}}},
    {"Level4", AtLevel(4), "--autoplay", 2400, {{"Worm met a lane barrier", GameSounds::BarrierBump}}},
    {"Level5Mines",
     AtLevel(5),
     "--autoplay-mode mines",
     4500,
     {{"Worm hit a mine", GameSounds::MineExplosion}, {"^Death:", GameSounds::Death}}},
    {"Level6", AtLevel(6), "--autoplay", 2400,
     {{"Worm drilling a wall", GameSounds::DrillLoop, AudioRequest::Kind::LoopStart}}},
    {"Shop", {{"EarnedPoints", 1000}}, "--autoplay-buy", 200, {{"UpgradeItem:", GameSounds::Upgrade}}},
};

class SoundMomentsTest : public ::testing::TestWithParam<RunCase> {
 protected:
  engine::testing::TempFolder folder;
  fixtures::RecordedAudio audio;
};

TEST_P(SoundMomentsTest, EachLoggedMomentIsHeardInItsOwnFrame) {
  const RunCase& run = GetParam();
  const fixtures::InProcessRun played =
      fixtures::RunInProcess(folder, std::string(run.flags) + " --seed 11 --frames " + std::to_string(run.frames),
                             run.prefs);
  ASSERT_EQ(played.status, 0) << played.Text();
  for (const Moment& moment : run.moments) {
    const std::vector<uint64_t> happened = played.FramesOf(moment.logged);
    ASSERT_FALSE(happened.empty()) << "'" << moment.logged << "' never happened in " << run.name;
    std::vector<uint64_t> heard;
    for (const AudioRequest& request : audio->Of(moment.kind, moment.sound)) heard.push_back(request.frame);
    for (uint64_t frame : happened)
      EXPECT_NE(std::find(heard.begin(), heard.end(), frame), heard.end())
          << moment.sound << " missing in frame " << frame << " ('" << moment.logged << "')";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SoundMomentsTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// The moments the log only sums up: taps, coins, drill slabs, clicks and the music around them.
TEST(SoundMomentsRunTest, TapsCoinsClicksAndMusicFollowTheRun) {
  engine::testing::TempFolder folder;
  fixtures::RecordedAudio audio;
  const fixtures::InProcessRun played = fixtures::RunInProcess(folder, "--autoplay --seed 11 --frames 3400");
  ASSERT_EQ(played.status, 0) << played.Text();
  auto count = [&](const char* name) { return audio->Of(AudioRequest::Kind::Sound, name).size(); };

  // "Autopilot: tapped 25 times in the run-up"
  const auto tapped = std::find_if(played.log.begin(), played.log.end(),
                                   [](const auto& line) { return line.text.find(" times in the run-up") != std::string::npos; });
  ASSERT_NE(tapped, played.log.end()) << played.Text();
  const size_t taps = std::stoul(tapped->text.substr(tapped->text.find("tapped ") + 7));
  // The autopilot's last tap can be queued in the frame the run-up ends, after the tap control has gone.
  EXPECT_LE(count(GameSounds::FinishTap), taps) << "one tap sound per tap, and no click on top";
  EXPECT_GE(count(GameSounds::FinishTap) + 1, taps) << "every tap that reached the control is heard";

  const size_t blocks = played.FramesOf("Worm smashed a finish block").size();
  EXPECT_EQ(count(GameSounds::CoinLand), blocks + 10) << "a coin per block and ten from the chest";
  EXPECT_GE(count(GameSounds::Click), played.FramesOf("Autopilot: pressing").size());

  const std::vector<AudioRequest> music = audio->Of(AudioRequest::Kind::Music);
  ASSERT_GE(music.size(), 3u);
  EXPECT_EQ(music[0].name, GameSounds::MenuMusic);
  EXPECT_EQ(music[1].name, GameSounds::RunMusic);
  EXPECT_EQ(music[2].name, GameSounds::MenuMusic) << "the next level's menu";
  const std::vector<AudioRequest> ducks = audio->Of(AudioRequest::Kind::MusicDuck);
  ASSERT_EQ(ducks.size(), 1u);
  EXPECT_FLOAT_EQ(ducks[0].volume, GameSounds::kFinishDuck);
  EXPECT_LT(ducks[0].frame, played.FramesOf("Worm smashed a finish block").front()) << "ducked for the whole row";
}

TEST(SoundMomentsRunTest, DrillingLoopsUntilTheWallIsThroughAndBlastsSlabs) {
  engine::testing::TempFolder folder;
  fixtures::RecordedAudio audio;
  const fixtures::InProcessRun played =
      fixtures::RunInProcess(folder, "--autoplay --seed 11 --frames 2400", AtLevel(6));
  ASSERT_EQ(played.status, 0) << played.Text();
  const std::vector<AudioRequest> starts = audio->Of(AudioRequest::Kind::LoopStart, GameSounds::DrillLoop);
  const std::vector<AudioRequest> stops = audio->Of(AudioRequest::Kind::LoopStop);
  ASSERT_FALSE(starts.empty());
  ASSERT_GE(stops.size(), starts.size()) << "every drill loop is stopped";
  EXPECT_GT(stops.front().frame, starts.front().frame);
  EXPECT_EQ(stops.front().loop, starts.front().loop);
  EXPECT_FALSE(audio->Of(AudioRequest::Kind::Sound, GameSounds::WallBlast).empty());
}

}  // namespace
}  // namespace burrow::app
