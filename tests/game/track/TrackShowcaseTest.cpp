#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/RunProgram.h"

namespace burrow::game {
namespace {

// Every prop model, the house, the barrier, the floor and the moving props in one scene, loaded by the real
// program from a copy of the game's assets: the loader validates all of it before the first frame.
TEST(TrackShowcaseTest, TheTrackDataLoadsAndRunsHeadless) {
  engine::testing::TempFolder folder;
  const std::filesystem::path assets = fixtures::AssetsWithScene(folder, "tests/game/track/TrackShowcase.json");
  const fixtures::ProgramRun run =
      fixtures::RunProgram(folder, "--frames 30 --assets \"" + assets.string() + "\" --scene TrackShowcase");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace burrow::game
