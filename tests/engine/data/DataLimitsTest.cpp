/*
 * Checks the limits set on values and documents: the ranges and entry counts a type describes for
 * its fields, the resources its rule asks for, repeated keys, nesting depth, the components a
 * build list's scenes must hold, and the number of problems listed per file. The fixture registers
 * DataTestLimited and writes the one model it names by default. Its Problems method wraps a piece
 * of JSON in a scene with one object, builds that into a scratch World and returns the problem
 * lines. The last two tests use the validator and ProblemList directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/data/AssetValidator.h"
#include "engine/data/JsonReader.h"
#include "engine/data/ResourceCheck.h"
#include "engine/data/SceneLoader.h"

namespace burrow::engine {
namespace {

using testing::AssetsFolder;

// A behaviour whose description limits its values, and whose rule needs a resource its value names.
struct DataTestLimited : Behaviour {
  int count = 1;
  float speed = 1.f;
  Vec3 size{1.f};
  std::vector<int> rows = {};
  // The default names the model the fixture writes, so a test that leaves the field out gets no
  // extra problem from the rule.
  std::string model = "Rock";

  static void Describe(TypeBuilder<DataTestLimited>& type) {
    // Range and AtMost accept their end values, while Above does not: a count of 10 and a speed of
    // 60 pass, but a speed of 0 is refused.
    type.Field("count", &DataTestLimited::count, "", Range(0, 10));
    type.Field("speed", &DataTestLimited::speed, "", Above(0).AtMost(60));
    type.Field("size", &DataTestLimited::size, "", AtLeast(0));
    // The range applies to each entry and Entries to how many there are. A bad entry is therefore
    // reported as rows[1], but a list that is too long as rows.
    type.Field("rows", &DataTestLimited::rows, "", Range(1, 5).Entries(3));
    type.Field("model", &DataTestLimited::model);
    type.Check([](const DataTestLimited& limited, DecodeContext& ctx) {
      // Has to stay alive while the resource is checked, as it is what puts ".model" into the
      // problem's path.
      auto scope = ctx.EnterField("model");
      CheckResource("Models/" + limited.model, "model", ctx);
    });
  }
};

class DataLimitsTest : public ::testing::Test {
 protected:
  DataLimitsTest() {
    TypeRegistry::Instance().Register<DataTestLimited>("DataTestLimited");
    assets_.Write("resources/Models/Rock.json", R"({"name": "Rock"})");
  }

  // The problem lines of a scene holding one DataTestLimited with these fields.
  std::vector<std::string> Problems(const std::string& fields) {
    // Overwrites the same file each time, so one test can call this repeatedly. The text is
    // inserted as it stands, which lets a test pass in malformed fields as well.
    assets_.Write("scenes/Test.json", R"({"objects": [{"name": "Thing", "components": [{"type": "DataTestLimited",
        "fields": )" + fields + "}]}]}");
    ProblemList problems;
    World scratch;
    SceneLoader::BuildScene(scratch, scratch.CreateScene("Test"), "Test", problems, true);
    return problems.Lines();
  }

  AssetsFolder assets_;
};

TEST_F(DataLimitsTest, ValuesOutsideTheDescribedRangeAreRefusedAtTheirPath) {
  struct Case {
    const char* fields;
    std::string problem;  // the whole line
  };
  const std::string at = "scenes/Test.json: Thing: DataTestLimited.";
  // 2147483647 still fits a 32-bit int, so it is the described range that refuses it and not a
  // failed conversion.
  const Case cases[] = {
      {R"({"count": 2147483647})", at + "count: 2147483647 is out of range (allowed: 0..10)"},
      {R"({"count": -1})", at + "count: -1 is out of range (allowed: 0..10)"},
      {R"({"speed": 0})", at + "speed: 0 is out of range (allowed: above 0 and at most 60)"},
      {R"({"speed": 60.5})", at + "speed: 60.5 is out of range (allowed: above 0 and at most 60)"},
      {R"({"size": [1, -0.5, 1]})", at + "size[1]: -0.5 is out of range (allowed: at least 0)"},
      {R"({"rows": [1, 9, 2]})", at + "rows[1]: 9 is out of range (allowed: 1..5)"},
      {R"({"rows": [1, 1, 1, 1]})", at + "rows: 4 entries, but at most 3 are allowed here"},
      {R"({"model": "Missing"})", at + "model: no model 'Models/Missing' (no file resources/Models/Missing.json)"},
  };
  // Compares the whole list, so each bad value must give exactly one problem and no follow-up.
  for (const Case& c : cases) EXPECT_EQ(Problems(c.fields), std::vector<std::string>{c.problem}) << c.fields;
  // The accepted case sits on the limits: the largest count, speed and row, the smallest size and
  // row, and the full three entries.
  EXPECT_EQ(Problems(R"({"count": 10, "speed": 60, "size": [0, 0, 0], "rows": [5, 1, 3], "model": "Rock"})"),
            std::vector<std::string>{});
}

TEST_F(DataLimitsTest, ResourcesThatAreNoFileSayWhatTheyAre) {
  // A folder with the name of the wanted file, so finding that the path exists is not enough.
  std::filesystem::create_directories(assets_.Path() / "resources/Models/Folder.json");
  // The target is relative to the folder the link lies in, so the link points at itself.
  std::filesystem::create_symlink("Loop.json", assets_.Path() / "resources/Models/Loop.json");
  // Opening a FIFO to read blocks until something opens it to write, so the check has to recognise
  // it without a plain open, or this test would hang.
  ASSERT_EQ(::mkfifo((assets_.Path() / "resources/Models/Fifo.json").c_str(), 0600), 0);
  const std::string at = "scenes/Test.json: Thing: DataTestLimited.model: ";
  EXPECT_EQ(Problems(R"({"model": "Folder"})"),
            std::vector<std::string>{at + "no model 'Models/Folder' (resources/Models/Folder.json is a folder, not a file)"});
  EXPECT_EQ(Problems(R"({"model": "Loop"})"),
            std::vector<std::string>{at + "no model 'Models/Loop' (resources/Models/Loop.json is a loop of symbolic links)"});
  EXPECT_EQ(Problems(R"({"model": "Fifo"})"),
            std::vector<std::string>{at + "no model 'Models/Fifo' (resources/Models/Fifo.json is a FIFO, not a file)"});
}

TEST_F(DataLimitsTest, KeysGivenTwiceAndDeepNestingAreRefusedWithTheirPath) {
  EXPECT_EQ(Problems(R"({"count": 1, "count": 2})"),
            std::vector<std::string>{"scenes/Test.json: objects[0].components[0].fields: malformed JSON: key 'count' given twice"});
  // Nesting no real file has: one problem at the innermost place kept, and no recursion on the way.
  const std::vector<std::string> deep = Problems(R"({"rows": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_EQ(deep[0].rfind("scenes/Test.json: objects[0].components[0].fields.rows[0][0]", 0), 0u) << deep[0];
  EXPECT_TRUE(deep[0].ends_with(": malformed JSON: values nested deeper than 512 levels left out")) << deep[0];
  // Each level adds the three characters "[0]", so the uncut path of some 500 levels would alone
  // be about 1500 characters long.
  EXPECT_LT(deep[0].size(), 1200u) << "the path is cut short too";
}

TEST(BuildListNeedsTest, ABuildListSceneWithoutWhatItNeedsIsRefused) {
  AssetsFolder assets;
  assets.Write("build.json", R"({"scenes": ["Base", "Level1"]})");
  assets.Write("scenes/Base.json", R"({"objects": [{"name": "Manager", "components": [{"type": "DataTestTarget"}]}]})");
  assets.Write("scenes/Level1.json", "{}");
  assets.Write("scenes/Demo.json", "{}");
  // The first list is for the base scene, the second for the scenes after it. Base has its
  // DataTestTarget and passes; Level1 is empty and lacks its DataTestOther.
  AssetValidator::SetBuildListNeeds({{"DataTestTarget", "it runs the game"}}, {{"DataTestOther", "it ends the level"}});
  const std::vector<std::string> lines = AssetValidator::ValidateAll({"Demo"}).Lines();
  // The needs are static and would carry over into other tests in this process, so they are
  // emptied as soon as the result is in hand.
  AssetValidator::SetBuildListNeeds({}, {});
  // A demo started by name needs nothing.
  EXPECT_EQ(lines, std::vector<std::string>{"scenes/Level1.json: no DataTestOther in the scene, which needs one (it "
                                            "ends the level)"});
}

TEST(ProblemListTest, AFileOfEndlessProblemsListsTheFirstHundredAndCountsTheRest) {
  ProblemList problems;
  // The limit counts per file: 100 of these 500 are listed and 400 are summed up in one line,
  // while the problem of the other file still gets its place.
  for (int i = 0; i < 500; ++i) problems.Add(LoadProblem{"scenes/Junk.json", "", "", "problem " + std::to_string(i)});
  problems.Add(LoadProblem{"scenes/Other.json", "", "", std::string(5000, 'x')});
  EXPECT_EQ(problems.Count(), 501u);
  const std::vector<std::string> lines = problems.Lines();
  // That makes 100 listed lines, one for the other file and the closing summary. Count, in
  // contrast, includes the problems that are not listed.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[99], "scenes/Junk.json: problem 99");
  // A long message is cut to its first 1000 characters and followed by its full length.
  EXPECT_EQ(lines[100], "scenes/Other.json: " + std::string(1000, 'x') + "... (5000 bytes)");
  EXPECT_EQ(lines[101], "scenes/Junk.json: 400 more problems not listed");
}

}  // namespace
}  // namespace burrow::engine
