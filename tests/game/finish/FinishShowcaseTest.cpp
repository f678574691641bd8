#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/RunProgram.h"

namespace burrow::game {
namespace {

// The finish zone with the manager's table, every chest, the coin and both effects, loaded by the real program
// from a copy of the game's assets: the loader validates all of it, then the zone lays out its row.
TEST(FinishShowcaseTest, TheFinishDataLoadsAndRunsHeadless) {
  engine::testing::TempFolder folder;
  const std::filesystem::path assets = fixtures::AssetsWithScene(folder, "tests/game/finish/FinishShowcase.json");
  const fixtures::ProgramRun run =
      fixtures::RunProgram(folder, "--frames 30 --assets \"" + assets.string() + "\" --scene FinishShowcase");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace burrow::game
