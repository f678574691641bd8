// Damaged game data and damaged player records, each in a copy of the shipped assets or a fresh data folder,
// run through the real program: bad data is refused with status 2 and a line naming the culprit; a damaged
// record is played as the game can play it; nothing crashes, stalls or overflows (the sanitizers would stop
// the program).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/TempFolder.h"
#include "fixtures/RunProgram.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;
using nlohmann::json;

// The first component of `type` in the file's objects, depth first.
json* FirstComponent(json& node, const std::string& type) {
  // Looks at the node's own components before descending, so a parent wins over its children.
  // Scene files are entered through "objects" and nested objects through "children", while a
  // template's root can match directly. The pointer leads into the caller's document and holds
  // only while that document lives and its arrays are not resized.
  if (node.is_object()) {
    if (auto it = node.find("components"); it != node.end() && it->is_array())
      for (json& component : *it)
        if (component.value("type", "") == type) return &component;
    for (const char* key : {"objects", "children"}) {
      if (auto it = node.find(key); it != node.end() && it->is_array())
        for (json& child : *it)
          if (json* found = FirstComponent(child, type)) return found;
    }
  }
  // Reached when nothing below this node matches, or when the node is not an object at all.
  return nullptr;
}

// Damages one field by parsing the file, changing the value and writing it all back. A field the
// component does not have yet is added. A parsed object holds each key once, so damage such as a
// repeated key has to go through Replace instead.
void SetField(const fs::path& file, const std::string& type, const std::string& field, json value) {
  json document = json::parse(ReadText(file));
  json* component = FirstComponent(document, type);
  // A failed ASSERT leaves only this helper, not the test that called it. The file then stays
  // undamaged and the failure is already recorded.
  ASSERT_NE(component, nullptr) << type << " in " << file;
  (*component)["fields"][field] = std::move(value);
  WriteText(file, document.dump(1));
}

// Edits the raw text, for damage that must reach the program exactly as written. Only the first
// occurrence changes, and it has to match byte for byte, spaces included; the ASSERT reports an
// asset whose text no longer fits.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadText(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  WriteText(file, text.replace(at, from.size(), to));
}

// Replaces the first `key` array of the file whatever it holds, so a damage does not depend on values the levels
// may retune.
void ReplaceFirstArray(const fs::path& file, const std::string& key, const std::string& to) {
  // The array ends at the first closing bracket, so this works for flat arrays only; a nested one
  // would be cut after its first inner array.
  std::string text = ReadText(file);
  const size_t at = text.find("\"" + key + "\": [");
  ASSERT_NE(at, std::string::npos) << key << " in " << file;
  const size_t end = text.find(']', at);
  ASSERT_NE(end, std::string::npos) << key << " in " << file;
  // The range starts at the quote before the key and includes the closing bracket, hence end + 1 -
  // at. The key is written again for the same reason: "ValuesLToR": [1, 2] becomes "ValuesLToR":
  // followed by the new text.
  WriteText(file, text.replace(at, end + 1 - at, "\"" + key + "\": " + to));
}

// One row of the table: how to damage the files and what the program must answer. Status 2 means
// the data is refused, 0 that the run goes ahead in spite of the damage.
struct DamagedInput {
  // Also becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  // Damages the copy of the assets (or the data folder) before the run.
  std::function<void(const fs::path& assets, const fs::path& data)> damage;
  int status;
  std::string message;  // a line, or part of one, the run must print
};

// GoogleTest uses this to print the parameter in its reports; without it a row would appear as a
// dump of raw bytes.
std::ostream& operator<<(std::ostream& out, const DamagedInput& input) { return out << input.name; }

// A million characters, five times the output limit the test allows. Echoing the value in full
// would therefore fail the run; the message has to quote a shortened piece.
const std::string kLongName(1000000, 'Z');

// Each damage function gets the root of the copied assets and the data folder, and uses the one it
// needs. The expected messages include the file, object or field path where they can, since naming
// the culprit is part of what is tested.
const DamagedInput kDamagedInputs[] = {
    // Counts that would allocate or loop without end.
    {"SamplesPerSegmentAtTheIntMaximum",
     [](const fs::path& a, const fs::path&) { SetField(a / "scenes/Level1.json", "Spline", "samplesPerSegment", 2147483647); },
     2, "scenes/Level1.json: LevelManager: Spline.samplesPerSegment: 2147483647 is out of range (allowed: at most 200)"},
    {"HundredMillionParticles",
     [](const fs::path& a, const fs::path&) { SetField(a / "templates/ParticleDeath.json", "ParticleSystem", "maxParticles", 100000000); },
     2, "templates/ParticleDeath.json: ParticleDeath: ParticleSystem.maxParticles: 100000000 is out of range (allowed: 0..10000)"},
    {"CrowdOfAHundredThousand",
     [](const fs::path& a, const fs::path&) { SetField(a / "scenes/Level3.json", "CrowdSpawner", "mobsAmount", 100000); },
     2, "scenes/Level3.json: Crowds/Crowd: CrowdSpawner.mobsAmount: 100000 is out of range (allowed: 0..500)"},
    {"MineFieldOfABillionSegments",
     [](const fs::path& a, const fs::path&) { SetField(a / "scenes/Level5.json", "MineField", "NumberOfSegments", 1000000000); },
     2, "MineField.NumberOfSegments: 1000000000 is out of range (allowed: 0..1000)"},
    {"FinishRowOfAMillionBlocks",
     [](const fs::path& a, const fs::path&) {
       // The first entry is valid, so the message has to point at index 1 and not just at the
       // array.
       SetField(a / "templates/Finish/FinishManager.json", "FinishManager", "blocksPerUpgradeLevel", json::array({10, 1000000}));
     },
     2, "FinishManager.blocksPerUpgradeLevel[1]: 1000000 is out of range (allowed: 1..500)"},
    {"WallOfAHundredMillionSlabs",
     [](const fs::path& a, const fs::path&) {
       // The other three values lie within 1..100, so index 1 is the only one that can be refused.
       ReplaceFirstArray(a / "scenes/Level6.json", "ValuesLToR", "[12, 100000000, 8, 15]");
     },
     2, "SelectWalls.ValuesLToR[1]: 100000000 is out of range (allowed: 1..100)"},
    // Data that would leave a run standing still for ever.
    {"WormThatDoesNotMove",
     [](const fs::path& a, const fs::path&) { SetField(a / "templates/Worm.json", "PlayerCharacterController", "MaxSpeed", 0); },
     2, "templates/Worm.json: Player: PlayerCharacterController.MaxSpeed: 0 is out of range (allowed: 1..60)"},
    {"TrackWithoutPoints",
     [](const fs::path& a, const fs::path&) { SetField(a / "scenes/Level1.json", "Spline", "points", json::array()); },
     2, "scenes/Level1.json: LevelManager: LevelManager.LevelSpline: the track spline has 0 points; a track needs two points apart"},
    {"TrackOfOnePoint",
     [](const fs::path& a, const fs::path&) { SetField(a / "scenes/Level1.json", "Spline", "points", json::parse("[[0, 0, 5]]")); },
     2, "LevelManager.LevelSpline: the track spline has 1 point; a track needs two points apart"},
    {"TrackOfTwoEqualPoints",
     [](const fs::path& a, const fs::path&) {
       // Enough points by number, yet the track has no length. This needs a check of its own,
       // since counting the points would let it through.
       SetField(a / "scenes/Level1.json", "Spline", "points", json::parse("[[0, 0, 5], [0, 0, 5]]"));
     },
     2, "LevelManager.LevelSpline: the track spline has 2 points, all in one place; a track needs two points apart"},
    {"BuildListWithoutTheBaseScene",
     [](const fs::path& a, const fs::path&) { WriteText(a / "build.json", R"({"scenes": ["Level1", "Level2"]})"); },
     2, "scenes/Level1.json: no GameManager in the scene, which needs one (the state machine that runs every screen of the game)"},
    {"LevelSceneThatIsAnEmptyObject", [](const fs::path& a, const fs::path&) { WriteText(a / "scenes/Level2.json", "{}"); },
     2, "scenes/Level2.json: no LevelManager in the scene, which needs one (it hands the level's track to the worm)"},
    // Resource files checked before anything runs.
    {"MissingPropModel", [](const fs::path& a, const fs::path&) { fs::remove(a / "resources/EatableObstacles/Cactus1.json"); },
     2, "EatableObstacle.obstacle: no prop model 'EatableObstacles/Cactus1' (no file resources/EatableObstacles/Cactus1.json)"},
    {"PropModelThatIsAFolder",
     [](const fs::path& a, const fs::path&) {
       // The model has to go first, because a folder cannot be created where a file of that name
       // exists. The link and the FIFO below need the same step.
       fs::remove(a / "resources/EatableObstacles/Cactus1.json");
       fs::create_directory(a / "resources/EatableObstacles/Cactus1.json");
     },
     2, "(resources/EatableObstacles/Cactus1.json is a folder, not a file)"},
    {"PropModelLinkedToItself",
     [](const fs::path& a, const fs::path&) {
       // A relative link target is resolved from the folder the link is in, so this link leads
       // back to itself.
       fs::remove(a / "resources/EatableObstacles/Cactus1.json");
       fs::create_symlink("Cactus1.json", a / "resources/EatableObstacles/Cactus1.json");
     },
     2, "(resources/EatableObstacles/Cactus1.json is a loop of symbolic links)"},
    {"PropModelThatIsAFifo",
     [](const fs::path& a, const fs::path&) {
       // Opening a FIFO for reading normally blocks until something writes to it, and nothing does
       // here. The kind of file has to be found out before it is opened, or the run would hang.
       fs::remove(a / "resources/EatableObstacles/Cactus1.json");
       ::mkfifo((a / "resources/EatableObstacles/Cactus1.json").c_str(), 0600);
     },
     2, "(resources/EatableObstacles/Cactus1.json is a FIFO, not a file)"},
    // Values that passed without a word, or with the wrong one.
    {"NegativeRadius",
     [](const fs::path& a, const fs::path&) { SetField(a / "templates/Worm.json", "SphereCollider", "radius", -1); },
     2, "templates/Worm.json: Player/Worm/Head: SphereCollider.radius: -1 is out of range (allowed: at least 0)"},
    {"NegativeColourChannel",
     [](const fs::path& a, const fs::path&) { SetField(a / "templates/TextPopup.json", "WorldText", "color", json::array({1, -1, 1, 1})); },
     2, "templates/TextPopup.json: Floating Text: WorldText.color[1]: a colour channel must not be negative, got -1"},
    {"MaterialColourBeyondAFloat",
     [](const fs::path& a, const fs::path&) { Replace(a / "materials/Sand.json", "[0.93, 0.80, 0.55, 1]", "[1e308, 0.80, 0.55, 1]"); },
     2, "materials/Sand.json: property '_BaseColor' must be a number or a colour [r, g, b, a] with channels of 0 or more"},
    {"MeshPositionBeyondAFloat",
     [](const fs::path& a, const fs::path&) { Replace(a / "meshes/Flags/Cactus.json", "[[-0.5,", "[[1e308,"); },
     2, "meshes/Flags/Cactus.json: bad mesh array: positions[0] must be 3 finite numbers of at most 3.4e+38"},
    {"KeyGivenTwice",
     [](const fs::path& a, const fs::path&) { Replace(a / "templates/Worm.json", "\"MaxSpeed\": 7,", "\"MaxSpeed\": 7, \"MaxSpeed\": 9,"); },
     2, "templates/Worm.json: components[4].fields: malformed JSON: key 'MaxSpeed' given twice"},
    {"NumberBeyondAFloat",
     [](const fs::path& a, const fs::path&) { Replace(a / "templates/Worm.json", "\"MaxSpeed\": 7,", "\"MaxSpeed\": 1e308,"); },
     2, "PlayerCharacterController.MaxSpeed: 1e+308 is too large for a number here (at most 3.4e+38 either way)"},
    {"StringInsideAVector",
     [](const fs::path& a, const fs::path&) { SetField(a / "templates/Worm.json", "SphereCollider", "center", json::array({0, "up", 0})); },
     2, "SphereCollider.center[1]: expected a number, got a string \"up\""},
    {"MegabyteOfABadValue",
     [](const fs::path& a, const fs::path&) { SetField(a / "templates/Worm.json", "SphereCollider", "isTrigger", kLongName); },
     2, "SphereCollider.isTrigger: expected true or false, got a string \"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ...\""},
    // Damaged player records: played as the game can play them.
    {"PreferenceNestedAHundredThousandDeep",
     [](const fs::path&, const fs::path& d) {
       // The brackets balance, so this is well-formed JSON whose only trouble is depth; a reader
       // that recurses per level could run out of stack. Only the key "Deep" is to be dropped.
       WriteText(d / "prefs.json", "{\"CurrentLevel\": 2, \"Deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
     },
     0, "Deep: values nested deeper than 32 levels left out); they read as defaults and the rest is kept"},
    {"NameWithAStrayByte",
     [](const fs::path&, const fs::path& d) {
       // The byte 0xff never occurs in valid UTF-8, so the name cannot be read as proper text. The
       // level and points beside it must survive, as the expected line shows.
       WriteText(d / "prefs.json", "{\"CurrentLevel\": 3, \"EarnedPoints\": 500, \"PlayerName\": \"Ada\xff\"}");
     },
     0, "Player record created: level 3, 500 points"},
    {"PreferencesFileThatIsAFifo", [](const fs::path&, const fs::path& d) { ::mkfifo((d / "prefs.json").c_str(), 0600); },
     0, "is damaged (Cannot read '"},
    {"DataFolderThatIsAFile",
     [](const fs::path&, const fs::path& d) {
       // The test has already created the data folder, so it is removed to let a plain file take
       // its path.
       fs::remove_all(d);
       WriteText(d, "in the way");
     },
     2, "--data-dir cannot be used: Cannot create the folder"},
};

// Runs once per row of the table. The row supplies the damage and the expected answer, and the
// test body is the same for refused data and for records that are played.
class BadDataTest : public ::testing::TestWithParam<DamagedInput> {};

TEST_P(BadDataTest, IsNamedOrPlayedNeverCrashesOrStalls) {
  const DamagedInput& input = GetParam();
  TempFolder folder;
  // Every case damages its own copy, so no damage reaches the shipped assets or another case.
  const fs::path assets = fixtures::CopyOfAssets(folder);
  const fs::path data = folder / "data";
  // Must exist before the damage is done, as the record cases write prefs.json straight into it.
  fs::create_directories(data);
  input.damage(assets, data);
  // The assets path is quoted so that a space in it does not split the argument. No autopilot is
  // needed for these cases.
  const fixtures::ProgramRun run =
      fixtures::RunProgram(folder, "--frames 5 --seed 2 --assets \"" + assets.string() + "\"");
  // Only the first part of the output goes into a failure report, which keeps the report readable
  // when the output itself is what went wrong.
  EXPECT_EQ(run.status, input.status) << run.output.substr(0, 20000);
  EXPECT_NE(run.output.find(input.message), std::string::npos) << run.output.substr(0, 20000);
  EXPECT_LT(run.output.size(), 200000u) << "a damaged file must not flood the output";
  // Rows with status 0 are left out because their runs are supposed to go ahead.
  if (input.status == 2) {
    EXPECT_EQ(run.output.find("Ran "), std::string::npos) << "bad data never half-runs";
  }
}

// Names each case after its row instead of its index, so a single one can be picked with a filter,
// for example one ending in /NegativeRadius.
INSTANTIATE_TEST_SUITE_P(Inputs, BadDataTest, ::testing::ValuesIn(kDamagedInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored values no shop or finish would ever write must not soft-lock a run, pay twice or overflow: the
// autopilot plays Level 1 to its end, and what the game did not change stays as the file had it.
TEST(DamagedRecordTest, StoredValuesBeyondTheGamesOwnArePlayedAndLeftAsTheyAre) {
  // The key checked afterwards need not be the one that was damaged: the row with -5 smashed
  // blocks looks at the finish level, which moves on to 2.
  struct Case {
    const char* name;
    const char* prefs;
    const char* key;
    int storedAfter;  // the value under `key` once the level is over
  };
  // 2147483647 is the largest 32-bit int, so adding even one point or level to it would overflow.
  // The rows that store it expect exactly the same number back.
  const Case cases[] = {
      // At 1.05 per level this speed is infinite; the shop's top level is what plays.
      {"speed level at the int maximum", R"({"SpeedMultiplierLevel": 2147483647})", "SpeedMultiplierLevel", 2147483647},
      {"speed level far below zero", R"({"SpeedMultiplierLevel": -100000})", "SpeedMultiplierLevel", -100000},
      // Read as 0: the row of ten pays its chest once and the finish level moves on.
      {"negative smashed blocks", R"({"BlocksForCurrentUpgradeLevel": -5})", "CurrentUpgradeLevel", 2},
      {"finish level at the int maximum", R"({"CurrentUpgradeLevel": 2147483647, "BlocksForCurrentUpgradeLevel": 9})",
       "CurrentUpgradeLevel", 2147483647},
      {"points at the int maximum", R"({"EarnedPoints": 2147483647})", "EarnedPoints", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    fs::create_directories(folder / "data");
    WriteText(folder / "data" / "prefs.json", c.prefs);
    // Far more frames than the five used for bad data, because the level has to be played to its
    // end. The shipped assets are used as they are; only the record is unusual.
    const fixtures::ProgramRun run = fixtures::RunProgram(folder, "--autoplay --frames 4500 --seed 2");
    // Shows the tail of the output, since a long run that fails usually tells why at its end. The
    // size is compared first because subtracting 20000 from a smaller unsigned size would wrap
    // around, and substr throws when its start lies beyond the end.
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 20000 ? run.output.size() - 20000 : 0);
    // Without this check a run that stalls until its frames are used up could pass, as most rows
    // expect the stored value to be unchanged.
    EXPECT_NE(run.output.find("level_finish"), std::string::npos) << "the level must end";
    EXPECT_EQ(fixtures::StoredInt(folder / "data", c.key), c.storedAfter);
  }
}

}  // namespace
}  // namespace burrow::app
