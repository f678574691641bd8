/*
 * Runs the level data checks and the bot sweep over the shipped levels and over levels spoilt on
 * purpose, and compares the problems they report. Everything is read through the one assets folder
 * set in engine::Resources, so a test first points that folder at the shipped assets or at a
 * temporary one and only then calls CheckLevelData, PlayLevel or RunLevelValidator. The fixture
 * puts the former folder back afterwards. For the spoilt data, ProblemsOf goes the whole way from
 * recipe text through the generator to a scene file and its list of problems.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LevelGenerator.h"
#include "Recipe.h"
#include "app/DifficultyCurve.h"
#include "app/LevelValidator.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/data/ProblemList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/TempFolder.h"
#include "fixtures/RunProgram.h"
#include "game/GameTypes.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;

const fs::path kAssets = fs::path(BURROW_SOURCE_DIR) / "assets";

class LevelValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scenes are built from registered types, so this comes before any loading. It runs ahead of
    // each test in the same process, so both calls must bear being repeated.
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    previous_ = engine::Resources::AssetsFolder();
  }
  // Also runs after a failed ASSERT, so a test that stops early does not leave its folder to the
  // next one.
  void TearDown() override { engine::Resources::SetAssetsFolder(previous_); }

  // An assets folder holding the game's own templates and resources and one level made from `recipe`.
  // `edit` may change the generated scene text first, for faults a recipe cannot ask for.
  std::vector<std::string> ProblemsOf(const std::string& recipeText,
                                      const std::function<void(std::string&)>& edit = nullptr) {
    TempFolder folder;
    // The shared folders are linked, not copied, but `scenes` is a real folder: writing
    // Level1.json through a link would overwrite the shipped level.
    for (const char* shared : {"templates", "resources", "materials", "meshes"})
      fs::create_directory_symlink(kAssets / shared, folder / shared);
    fs::create_directory(folder / "scenes");
    std::vector<std::string> errors;
    std::optional<levelgen::Recipe> recipe = levelgen::ParseRecipe(recipeText, "recipe", errors);
    EXPECT_TRUE(recipe.has_value()) << (errors.empty() ? "" : errors.front());
    // The failure is already recorded; the empty list only lets the caller finish.
    if (!recipe) return {};
    // Asks the shipped assets, which the links lead to as well, so the generator leaves out no
    // content that the check could find.
    auto exists = [&](const std::string& path) { return fs::exists(kAssets / path); };
    std::string scene = levelgen::GenerateLevel(*recipe, exists).text;
    if (edit) edit(scene);
    engine::testing::WriteText(folder / "scenes" / "Level1.json", scene);
    engine::Resources::SetAssetsFolder(folder.Path());
    std::vector<std::string> problems = CheckLevelData("Level1");
    // Set back before returning, since the temporary folder belongs to this call.
    engine::Resources::SetAssetsFolder(previous_);
    return problems;
  }

  fs::path previous_ = {};
};

// One problem to a line, and an empty string for no problems, so comparing with "" prints the
// problems themselves when a test fails.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST_F(LevelValidatorTest, EveryShippedLevelHasSoundData) {
  engine::Resources::SetAssetsFolder(kAssets);
  engine::ProblemList listProblems;
  const std::vector<std::string> build = engine::SceneLoader::ReadBuildList(listProblems);
  ASSERT_TRUE(listProblems.Empty());
  ASSERT_GT(build.size(), 1u);
  // Entry 0 of the build list is the base scene, not a level. The assertion above makes sure at
  // least one level follows it.
  for (size_t i = 1; i < build.size(); ++i) {
    LevelFigures figures;
    EXPECT_EQ(Joined(CheckLevelData(build[i], &figures)), "") << build[i];
    EXPECT_GE(figures.length, 300.0) << build[i];
    EXPECT_GT(figures.props, 0) << build[i];
  }
}

// Level 3 is the first with crowds, and every one of them stands where the worm can reach it.
TEST_F(LevelValidatorTest, TheAutopilotSwallowsNineInTenOfTheCrowdsOnLevelThree) {
  engine::Resources::SetAssetsFolder(kAssets);
  LevelFigures figures;
  ASSERT_EQ(Joined(CheckLevelData("Level3", &figures)), "");
  Options options;
  const engine::LogCapture quiet;
  const PlayResult played = PlayLevel(options, 3, AutopilotSkill::Level::Expert, 4);
  // A run that ends early would leave the later crowds unmet, so the counts below mean something
  // only after a finish.
  ASSERT_EQ(played.outcome, PlayResult::Outcome::Finished);
  EXPECT_EQ(played.crowdMet, figures.crowdCharacters) << "it ran into every crowd";
  // Nine in ten without integer division: 45 of 50 gives 450 against 450 and passes, 44 of 50
  // gives 440 and fails.
  EXPECT_GE(played.crowdSwallowed * 10, played.crowdMet * 9) << played.crowdSwallowed << " of " << played.crowdMet;
}

// Judged from the data alone, so a recipe that brings a new kind in beside others fails here before anyone plays.
TEST_F(LevelValidatorTest, EveryShippedObstacleKindComesAloneFirst) {
  engine::Resources::SetAssetsFolder(kAssets);
  engine::ProblemList listProblems;
  const std::vector<std::string> build = engine::SceneLoader::ReadBuildList(listProblems);
  std::vector<LevelTally> levels;
  for (size_t i = 1; i < build.size(); ++i) {
    // Marked as played although no bot runs; apart from the number, only the figures read from the
    // data are filled in.
    LevelTally level{.number = static_cast<int>(i), .played = true};
    CheckLevelData(build[i], &level.figures);
    levels.push_back(level);
  }
  // The rule is looked up by its exact wording, so rewording it fails at the assertion below and
  // not in the loop. Iterators from separate calls are compared, so CurveRules must return the
  // same list each time.
  const auto rule = std::find_if(CurveRules().begin(), CurveRules().end(), [](const CurveRule& r) {
    return std::string(r.name) == "a new kind of obstacle comes alone first";
  });
  ASSERT_NE(rule, CurveRules().end());
  // levels leaves out the base scene, so levels[0] belongs to build[1]. The rule gets the whole
  // list along with the index because it judges a level against those before it.
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(rule->breach(levels, i), "") << build[i + 1];
}

// The sweep on a game of two levels: the shipped first level, and the shipped last one moved up to second place,
// where every bot should still get through.
TEST_F(LevelValidatorTest, ALevelThatBreaksTheCurveFailsTheSweepNamingTheRuleAndTheFigures) {
  TempFolder folder;
  // A copy this time, because the build list and the second level are overwritten below.
  const fs::path assets = fixtures::CopyOfAssets(folder);
  engine::testing::WriteText(assets / "build.json", R"({"scenes": ["Base", "Level1", "Level2"]})");
  fs::copy_file(kAssets / "scenes" / "Level20.json", assets / "scenes" / "Level2.json",
                fs::copy_options::overwrite_existing);
  engine::Resources::SetAssetsFolder(assets);
  Options options;
  // With a single seed the expected figures are fixed: 1/1 for a level passed and 0 of 1 for one
  // not finished.
  options.validateSeeds = 1;
  std::ostringstream out;
  const engine::LogCapture quiet;
  EXPECT_EQ(RunLevelValidator(options, out), 1);

  const std::string table = out.str();
  auto rowOf = [&](const std::string& level) {
    // The line break in front and the blank behind pick out the table row and not a message line
    // such as "Level2: ...". The row comes back without its line break, or empty when there is
    // none.
    const size_t at = table.find("\n" + level + " ");
    return at == std::string::npos ? std::string() : table.substr(at + 1, table.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(rowOf("Level1").find(" 1/1 "), std::string::npos) << table;
  // A missing row would pass this line too; the search for 1/1 just above rules that out.
  EXPECT_EQ(rowOf("Level1").find("FAIL"), std::string::npos) << table;
  EXPECT_NE(rowOf("Level2").find("FAIL"), std::string::npos) << table;
  EXPECT_NE(table.find("Level2: idle finished 0 of 1 seed"), std::string::npos) << table;
  EXPECT_NE(table.find(", but every bot finishes (from Level1)\n"), std::string::npos) << table;
  EXPECT_NE(table.find("2 levels, 1 failed\n"), std::string::npos) << table;
}

TEST_F(LevelValidatorTest, BrokenLevelDataIsNamedDownToTheField) {
  struct Case {
    const char* what;
    const char* obstacles;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"a wall without power", R"({"kind": "walls", "at": 150, "powers": [3, 0, 5, 2]})",
       "Drill Walls/Drill Walls: SelectWalls.ValuesLToR[1]: 0 is out of range (allowed: 1..100)"},
      {"a row of one wall", R"({"kind": "walls", "at": 150, "powers": [4]})",
       "a row needs at least two walls, it has 1"},
      {"a segment that does not exist", R"({"kind": "mines", "at": 150, "segments": [1, 7]})",
       "resources/Minefield/S7"},
      {"a rebuilt field drawing from missing segments",
       R"({"kind": "mines", "at": 150, "rebuild": true, "types": 5, "segmentCount": 2})",
       "Mine Fields/Mine Field: MineField.NumberOfAvailableSegmentTypes: no mine-field segment 'Minefield/S4' (no file "
       "resources/Minefield/S4.json)"},
      {"a crowd too narrow to spawn in", R"({"kind": "crowd", "at": 150, "width": 0.5})",
       "Crowds/Crowd: CrowdSpawner.ellipseWidth: 0.5 is out of range (allowed: 1..100)"},
  };
  // Each case puts one faulty obstacle into an otherwise plain 300 m level. The expected text
  // leads to the object, the component and the field, down to the list index: in the powers 3, 0,
  // 5, 2 the zero is ValuesLToR[1].
  for (const Case& c : cases) {
    const std::string recipe = std::string(R"({"name": "Level1", "length": 300, "obstacles": [)") + c.obstacles + "]}";
    const std::string problems = Joined(ProblemsOf(recipe));
    EXPECT_NE(problems.find(c.named), std::string::npos) << c.what << " gave:\n" << problems;
  }
}

TEST_F(LevelValidatorTest, RacersWithoutATemplateOrBeyondTheirFiveSlotsAreNamed) {
  const std::string problems = Joined(ProblemsOf(R"({"name": "Level1", "length": 300, "units": {"count": 3}})",
                                                 [](std::string& scene) {
                                                   // Replaces the first match only and depends on the
                                                   // generator's exact spacing. If the text is not
                                                   // found, the assertion leaves just this lambda, and
                                                   // the checks at the end still run.
                                                   auto replace = [&](const std::string& from, const std::string& to) {
                                                     const size_t at = scene.find(from);
                                                     ASSERT_NE(at, std::string::npos) << from;
                                                     scene.replace(at, from.size(), to);
                                                   };
                                                   replace(R"("UnitsAmount": 3)", R"("UnitsAmount": 7)");
                                                   replace(R"("templates/Units/Unit")", "null");
                                                 }));
  EXPECT_NE(problems.find("Racers (UnitsSpawner): 'UnitsAmount' is 7, must be 0 to 5"), std::string::npos) << problems;
  EXPECT_NE(problems.find("Racers (UnitsSpawner): 'UnitPrefab' is empty"), std::string::npos) << problems;
}

TEST_F(LevelValidatorTest, ALevelWithoutAFinishIsRefused) {
  // A recipe may leave out its finish, so the parser lets this through and the data check is what
  // must object.
  const std::string problems = Joined(ProblemsOf(R"({"name": "Level1", "length": 300, "finish": false})"));
  EXPECT_NE(problems.find("the level needs exactly one Finish, it has 0"), std::string::npos) << problems;
}

}  // namespace
}  // namespace burrow::app
