/*
 * Runs the main menu's choice of level against the real build list instead of a made-up one. The
 * list is read once, then a new rig is built for each stored level, and the scene it built is
 * compared with the expected one. Levels 1 to 20 must map one to one, and higher numbers must draw
 * from 6 to 20.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/data/ProblemList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "game/flow/FlowRig.h"

namespace burrow::game::flowtest {
namespace {

// The shipped build list, as the game reads it.
std::vector<std::string> RealBuildList() {
  // The assets folder is shared by the whole process, so it is put back once the list is read.
  const std::filesystem::path previous = engine::Resources::AssetsFolder();
  engine::Resources::SetAssetsFolder(std::filesystem::path(BURROW_SOURCE_DIR) / "assets");
  engine::ProblemList problems;
  std::vector<std::string> list = engine::SceneLoader::ReadBuildList(problems);
  engine::Resources::SetAssetsFolder(previous);
  EXPECT_TRUE(problems.Empty()) << problems.Lines().front();
  return list;
}

TEST(LevelChoiceTest, TheShippedBuildPlaysTwentyLevelsInOrderThenOnlySixToTwenty) {
  const std::vector<std::string> build = RealBuildList();
  ASSERT_EQ(build.size(), 21u) << "Base and twenty levels";
  ASSERT_EQ(build.front(), "Base");

  for (int level = 1; level <= 20; ++level) {
    FlowRig rig(build, level);
    rig.WaitForMenu();
    ASSERT_EQ(rig.scenes->builtLevels.size(), 1u) << level;
    EXPECT_EQ(rig.scenes->builtLevels.front(), "Level" + std::to_string(level));
    // Base takes index 0, so level n sits at index n.
    EXPECT_EQ(rig.menu->CurrentLevelScene().buildIndex, level) << "build index and level number agree";
    EXPECT_TRUE(rig.log.Contains(engine::LogLevel::Info, "Loaded level scene 'Level" + std::to_string(level) + "'"));
  }

  std::set<std::string> drawn;
  for (int level : {21, 22, 40, 1000}) {
    for (uint64_t seed = 0; seed < 120; ++seed) {
      // The seed is set before the rig exists because the level is picked while the rig is built.
      // Each draw gets its own seed, for example 1 * 7919 + 22 = 7941, which gives 4 * 120 = 480
      // draws over 15 levels.
      engine::Random::Seed(seed * 7919 + static_cast<uint64_t>(level));
      FlowRig rig(build, level);
      rig.WaitForMenu();
      ASSERT_EQ(rig.scenes->builtLevels.size(), 1u) << level;
      drawn.insert(rig.scenes->builtLevels.front());
      EXPECT_TRUE(rig.FlowErrors().empty()) << level;
      EXPECT_TRUE(rig.log.Contains(engine::LogLevel::Info, "Loaded level scene '" + rig.scenes->builtLevels.front() +
                                                               "' (drawn at random for level " + std::to_string(level) +
                                                               ")"));
    }
  }
  std::set<std::string> sixToTwenty;
  for (int level = 6; level <= 20; ++level) sixToTwenty.insert("Level" + std::to_string(level));
  EXPECT_EQ(drawn, sixToTwenty) << "every level from 6 to 20 comes up, and nothing else";
}

}  // namespace
}  // namespace burrow::game::flowtest
