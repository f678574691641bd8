#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/TempFolder.h"

namespace burrow::game {
namespace {

namespace fs = std::filesystem;

// The finish zone with the manager's table, every chest, the coin and both effects, loaded by the real program
// from a copy of the game's assets: the loader validates all of it, then the zone lays out its row.
TEST(FinishShowcaseTest, TheFinishDataLoadsAndRunsHeadless) {
  engine::testing::TempFolder folder;
  const fs::path assets = folder / "assets";
  fs::copy(fs::path(BURROW_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  fs::copy_file(fs::path(BURROW_SOURCE_DIR) / "tests/game/finish/FinishShowcase.json",
                assets / "scenes" / "FinishShowcase.json");
  const fs::path log = folder / "run.log";
  const std::string command = "\"" + std::string(BURROW_BINARY) + "\" --headless --frames 30 --data-dir \"" +
                              (folder / "data").string() + "\" --assets \"" + assets.string() +
                              "\" --scene FinishShowcase > \"" + log.string() + "\" 2>&1";
  const int raw = std::system(command.c_str());
  std::stringstream output;
  output << std::ifstream(log).rdbuf();
  ASSERT_TRUE(WIFEXITED(raw)) << output.str();
  EXPECT_EQ(WEXITSTATUS(raw), 0) << output.str();
  EXPECT_EQ(output.str().find("error"), std::string::npos) << output.str();
}

}  // namespace
}  // namespace burrow::game
