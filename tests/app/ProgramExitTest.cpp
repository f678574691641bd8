#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/services/TempFolder.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;

struct RunResult {
  int status = -1;
  std::string output;
};

// Runs the real program headless with its own data folder and captures stdout and stderr together.
RunResult RunBurrow(const TempFolder& folder, const std::string& arguments) {
  const fs::path log = folder / "run.log";
  const std::string command = "\"" + std::string(BURROW_BINARY) + "\" --headless --data-dir \"" +
                              (folder / "data").string() + "\" " + arguments + " > \"" + log.string() + "\" 2>&1";
  const int raw = std::system(command.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  result.output = text.str();
  return result;
}

TEST(ProgramExitTest, HeadlessStartBootsTheBaseSceneAndCreatesThePlayerRecord) {
  TempFolder folder;
  const RunResult run = RunBurrow(folder, "--frames 5 --seed 3");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Player record created: level 1, 0 points"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Loaded scene 'Base'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Ran 5 frames"), std::string::npos) << run.output;
}

// An unknown component type and a dangling reference in a copy of the real assets: both are reported
// with their file and object, and the program stops with status 2 before running anything.
TEST(ProgramExitTest, BrokenBaseSceneIsReportedWithEveryProblemAndExitStatusTwo) {
  TempFolder folder;
  const fs::path assets = folder / "assets";
  fs::copy(fs::path(BURROW_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const fs::path base = assets / "scenes" / "Base.json";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(base));
  scene["objects"].push_back({{"name", "Mystery"}, {"components", {{{"type", "NoSuchBehaviour"}}}}});
  scene["objects"].push_back(
      {{"name", "Lost"}, {"components", {{{"type", "GameManager"}, {"fields", {{"states", {"nowhere"}}}}}}}});
  std::ofstream(base) << scene.dump(2);

  const RunResult run = RunBurrow(folder, "--frames 5 --assets \"" + assets.string() + "\"");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("scenes/Base.json: Mystery: component 'NoSuchBehaviour': unknown type"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("scenes/Base.json: Lost: GameManager.states[0]: dangling reference 'nowhere'"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
}

TEST(ProgramExitTest, MissingAssetsFolderIsBadInput) {
  TempFolder folder;
  const RunResult run = RunBurrow(folder, "--frames 5 --assets \"" + (folder / "nothing").string() + "\"");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("No assets folder at"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace burrow::app
