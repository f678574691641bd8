/*
 * Loads the real sound bank from the source tree's assets folder and compares it with the names in
 * GameSounds, then checks the playback settings of a few clips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/ui/Selectable.h"
#include "game/services/GameSounds.h"

namespace burrow::game {
namespace {

// The bank the game ships holds a sound for every name the code plays, and nothing the code never plays.
TEST(GameSoundsTest, TheShippedBankHasEverySoundTheGamePlaysAndNoOther) {
  engine::ProblemList problems;
  const std::optional<engine::SoundBank> bank =
      engine::SoundBank::Load(std::filesystem::path(BURROW_SOURCE_DIR) / "assets", problems);
  ASSERT_TRUE(bank) << (problems.Empty() ? "" : problems.Lines().front());
  // Equal counts plus a hit for each name leave no room for extra sounds, as long as kAll holds no
  // duplicates. An index of 0 or more counts as a hit.
  EXPECT_EQ(bank->Count(), static_cast<int>(GameSounds::kAll.size()));
  for (const char* name : GameSounds::kAll) EXPECT_GE(bank->Find(name), 0) << name;
  EXPECT_STREQ(GameSounds::Click, engine::Selectable::kClickSound) << "the UI's click is one of ours";

  // Clip gets the index just as Find returns it, so pass only names the bank holds.
  auto clip = [&](const char* name) { return bank->Clip(bank->Find(name)); };
  for (const char* track : {GameSounds::MenuMusic, GameSounds::RunMusic}) {
    EXPECT_TRUE(clip(track).music) << track;
    EXPECT_TRUE(clip(track).loop) << track;
  }
  EXPECT_TRUE(clip(GameSounds::DrillLoop).loop);
  EXPECT_FALSE(clip(GameSounds::Swallow).music);
  EXPECT_GT(clip(GameSounds::Swallow).maxVoices, 1) << "a burst of swallows overlaps";
}

}  // namespace
}  // namespace burrow::game
