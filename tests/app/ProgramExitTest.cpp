/*
 * Starts the program through RunProgram on a fresh temporary folder and checks its exit status
 * together with what it prints. A good start ends with status 0, while a damaged scene or an
 * absent assets folder ends with status 2. Every check streams the captured output, so a failure
 * shows what the program said.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/TempFolder.h"
#include "fixtures/RunProgram.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;
using fixtures::ProgramRun;
using fixtures::RunProgram;

TEST(ProgramExitTest, HeadlessStartBootsTheBaseSceneAndCreatesThePlayerRecord) {
  TempFolder folder;
  const ProgramRun run = RunProgram(folder, "--frames 5 --seed 3");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Player record created: level 1, 0 points"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Loaded scene 'Base'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Ran 5 frames"), std::string::npos) << run.output;
}

// An unknown component type and a dangling reference in a copy of the real assets: both are reported
// with their file and object, and the program stops with status 2 before running anything.
TEST(ProgramExitTest, BrokenBaseSceneIsReportedWithEveryProblemAndExitStatusTwo) {
  TempFolder folder;
  const fs::path assets = fixtures::CopyOfAssets(folder);
  const fs::path base = assets / "scenes" / "Base.json";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(base));
  scene["objects"].push_back({{"name", "Mystery"}, {"components", {{{"type", "NoSuchBehaviour"}}}}});
  // The only entry of states has index 0, which is why the expected message names states[0].
  scene["objects"].push_back(
      {{"name", "Lost"}, {"components", {{{"type", "GameManager"}, {"fields", {{"states", {"nowhere"}}}}}}}});
  // The temporary stream is closed at the end of this statement, so the program started next reads
  // the complete file.
  std::ofstream(base) << scene.dump(2);

  const ProgramRun run = RunProgram(folder, "--frames 5 --assets \"" + assets.string() + "\"");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("scenes/Base.json: Mystery: component 'NoSuchBehaviour': unknown type"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("scenes/Base.json: Lost: GameManager.states[0]: dangling reference 'nowhere'"),
            std::string::npos)
      << run.output;
  // A successful run reports "Ran 5 frames"; here not even the start of that line may appear.
  EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
}

TEST(ProgramExitTest, MissingAssetsFolderIsBadInput) {
  TempFolder folder;
  // The test never creates this subfolder, and the quotes keep the path one argument if it
  // contains spaces.
  const ProgramRun run = RunProgram(folder, "--frames 5 --assets \"" + (folder / "nothing").string() + "\"");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("No assets folder at"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace burrow::app
