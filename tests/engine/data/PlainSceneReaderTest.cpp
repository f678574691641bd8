/*
 * Checks ReadPlainScene, the quick scene reader, against the full reading in SceneLoader. Each
 * text goes through the quick way first; if that accepts it, both object trees are compared member
 * by member, and if it declines, its output must be empty. The tests cover the shipped scenes,
 * good data in unusual spellings, faulty data, and nesting beyond the depth limit. Together they
 * hold the quick way to one rule: it may decline good data, but it may not accept what the full
 * way reports as a problem or read anything differently.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/data/JsonReader.h"
#include "engine/data/ObjectDescription.h"
#include "engine/data/PlainSceneReader.h"
#include "engine/data/SceneLoader.h"
#include "fixtures/ShippedAssets.h"

namespace burrow::engine {
namespace {

// What the loader reads from a scene the full way.
std::vector<ObjectDescription> ReadFullWay(std::string_view text, ProblemList& problems) {
  // The path given here only labels the problems; the text itself comes from the caller. A failed
  // reading turns into an empty list, which looks just like an empty scene, so callers look at
  // problems to tell the two apart.
  DecodeContext ctx(problems, "scenes/Test.json");
  return SceneLoader::ReadSceneObjects(text, ctx, SceneLoader::Reading::FullWay).value_or(std::vector<ObjectDescription>{});
}

// Compares two descriptions and then their children, depth first. Sizes are asserted before the
// elements are indexed, because a shorter quick list would otherwise be read past its end. Such an
// assert leaves only the current call, so siblings of a mismatched object are still compared.
void ExpectSameObject(const ObjectDescription& quick, const ObjectDescription& full) {
  SCOPED_TRACE(full.path);
  EXPECT_EQ(quick.path, full.path);
  EXPECT_EQ(quick.id, full.id);
  EXPECT_EQ(quick.name, full.name);
  EXPECT_EQ(quick.tag, full.tag);
  EXPECT_EQ(quick.layer, full.layer);
  EXPECT_EQ(quick.active, full.active);
  // These comparisons allow no tolerance: both readers must arrive at the same numbers, not merely
  // close ones.
  EXPECT_TRUE(quick.position == full.position);
  EXPECT_TRUE(quick.rotation == full.rotation);
  EXPECT_TRUE(quick.scale == full.scale);
  EXPECT_EQ(quick.templatePath, full.templatePath);
  ASSERT_EQ(quick.components.size(), full.components.size());
  for (size_t i = 0; i < full.components.size(); ++i) {
    const ComponentDescription& a = quick.components[i];
    const ComponentDescription& b = full.components[i];
    EXPECT_EQ(a.typeName, b.typeName);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.enabled, b.enabled);
    // Prints the type name on failure because the trace names only the object, which may hold
    // several components.
    EXPECT_EQ(a.fields, b.fields) << a.typeName;
  }
  ASSERT_EQ(quick.overrides.size(), full.overrides.size());
  for (size_t i = 0; i < full.overrides.size(); ++i) {
    const OverrideDescription& a = quick.overrides[i];
    const OverrideDescription& b = full.overrides[i];
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.componentName, b.componentName);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.fields, b.fields);
  }
  ASSERT_EQ(quick.children.size(), full.children.size());
  for (size_t i = 0; i < full.children.size(); ++i) ExpectSameObject(quick.children[i], full.children[i]);
}

void ExpectSameScene(const std::vector<ObjectDescription>& quick, const std::vector<ObjectDescription>& full) {
  ASSERT_EQ(quick.size(), full.size());
  for (size_t i = 0; i < full.size(); ++i) ExpectSameObject(quick[i], full[i]);
}

// Binary mode keeps the bytes as stored, with no line-end conversion, so both readers see the
// file's real content. A file that can't be opened gives an empty text, which the quick way
// refuses.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PlainSceneReaderTest, ReadsEveryShippedSceneTheQuickWayAsTheFullWayReadsIt) {
  // Made before Resources::AssetsFolder() is asked for the scenes folder, and kept until the test
  // ends.
  const fixtures::ShippedAssets assets;
  size_t scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Resources::AssetsFolder() / "scenes")) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = ReadText(entry.path());
    std::vector<ObjectDescription> quick;
    // A shipped scene that needs the full way loads several times slower.
    ASSERT_TRUE(ReadPlainScene(text, quick)) << "not plain data: an escape, a non-ASCII byte or a problem";
    ProblemList problems;
    const std::vector<ObjectDescription> full = ReadFullWay(text, problems);
    // Has to come before the comparison, since a failed full reading would otherwise be compared
    // as a scene with no objects.
    ASSERT_TRUE(problems.Empty()) << problems.Lines().front();
    ExpectSameScene(quick, full);
    ++scenes;
  }
  // Without a lower bound, an empty scenes folder would pass, as the loop would have checked
  // nothing. Removing shipped scenes until fewer than 21 remain means lowering this number too.
  EXPECT_GE(scenes, 21u);
}

// Good data the quick way must read exactly as the full way does, or leave to it.
TEST(PlainSceneReaderTest, GoodDataInAnyOrderOrSpellingReadsAsTheFullWayReadsIt) {
  // Only the types are registered and no folder is made. The template cases below name files this
  // test doesn't write, so reading descriptions has to work without opening them.
  testing::RegisterDataTestTypes();
  struct Case {
    const char* what;
    const char* text;
    bool plain;
  };
  // The plain column says whether the quick way should accept the text. False doesn't mean bad
  // data: the full way must still read it without problems. A layer of 3.0, for example, is
  // declined by the quick way and accepted by the full one, and so is the 30-digit number, since
  // 64-bit integers end at 20 digits.
  const Case cases[] = {
      {"keys in any order: children before the name they sit under, fields before the type",
       R"({"objects": [{"children": [{"name": "Kid", "children": [{"name": "Grandchild"}]}], "name": "Parent",
           "components": [{"fields": {"count": 2, "points": [[1, 2, 3]]}, "enabled": false, "type": "DataTestEverything"}]}]})",
       true},
      {"every object key; numbers as integers, negatives, fractions and exponents",
       R"({"objects": [{"id": "a", "name": "A", "tag": "Player", "layer": 31, "active": false,
           "position": [1, -2, 0.5], "rotation": [0, 90.25, -1e2], "scale": [2E0, 0, -0],
           "components": [{"type": "DataTestTarget", "id": "", "fields": {"hits": -3}}]}]})",
       true},
      {"template copies: unnamed, with overrides, named after their file",
       R"({"objects": [{"template": "templates/Worm", "overrides": [{"component": "DataTestTarget", "path": "Head",
           "enabled": true, "fields": {"hits": 4}}]}, {"template": "Worm", "name": "Second", "children": [{"name": "In"}]}]})",
       true},
      {"field values of every shape, nested and empty", R"({"objects": [{"name": "A", "components": [{"type":
           "DataTestEverything", "fields": {"label": "", "flag": true, "target": null, "grid": [[], [1, 2]],
           "curve": {"keys": [[0, 1, 0, 0]]}, "ramp": {}}}]}]})",
       true},
      {"no objects at all", R"({})", true},
      {"an empty scene, spaced out", " \r\n\t{ \"objects\" : [ ] } \n", true},
      {"an escaped name", R"({"objects": [{"name": "Say \"hi\"\u00e9"}]})", false},
      {"a name that is not ASCII", "{\"objects\": [{\"name\": \"Caf\xc3\xa9\"}]}", false},
      {"a layer written as a fraction", R"({"objects": [{"name": "A", "layer": 3.0}]})", false},
      {"a number too large for a 64-bit integer", R"({"objects": [{"name": "A", "components": [{"type":
           "DataTestEverything", "fields": {"precise": 123456789012345678901234567890}}]}]})",
       false},
      {"a byte order mark", "\xef\xbb\xbf{\"objects\": []}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ObjectDescription> quick;
    const bool plain = ReadPlainScene(c.text, quick);
    EXPECT_EQ(plain, c.plain);
    ProblemList problems;
    const std::vector<ObjectDescription> full = ReadFullWay(c.text, problems);
    ASSERT_TRUE(problems.Empty()) << problems.Lines().front();
    if (plain) {
      ExpectSameScene(quick, full);
    } else {
      // A reader that gives up partway must not hand over the objects it had already read.
      EXPECT_TRUE(quick.empty());
    }
  }
}

// Whatever the full way reports, the quick way must not accept: the loader then reads the file the full way and
// refuses it.
TEST(PlainSceneReaderTest, LeavesEveryProblemToTheFullWay) {
  // Unlike the test above, this one builds scenes, so the template has to exist. The override
  // cases then fail for the fault written in them and not for a missing file.
  const testing::AssetsFolder assets;
  assets.Write("templates/Worm.json",
               R"({"name": "Worm", "children": [{"name": "Head", "components": [{"type": "DataTestTarget"}]}]})");
  // Each text is meant to carry one fault, so that a failure points at one rule. Several sit just
  // past a limit: layer 32 is refused here while 31 is accepted in the test above. The scale 1e39
  // fits a double but not a float, whose largest value is about 3.4e38, and 1e999 fits neither.
  const char* const cases[] = {
      R"({"objects": [{"name": "A", "colour": 1}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "DataTestTarget", "colour": 1}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "DataTestTarget", "fields": {"misses": 1}}]}]})",
      R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
      R"({"objects": [{"template": "templates/Worm", "overrides": [{"path": "Head"}]}]})",
      R"({"objects": [{"template": "templates/Worm", "overrides": [{"component": "NoSuchType"}]}]})",
      R"({"objects": [{"name": "A", "name": "B"}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "DataTestEverything", "fields": {"ramp": {"a": 1, "a": 2}}}]}]})",
      R"({"objects": [{"id": "a"}]})",
      R"({"objects": [{"name": "A", "id": ""}]})",
      R"({"objects": [{"name": "A", "template": ""}]})",
      R"({"objects": [{"name": "A", "overrides": []}]})",
      R"({"objects": [{"name": "A", "layer": 32}]})",
      R"({"objects": [{"name": "A", "layer": -1}]})",
      R"({"objects": [{"name": "A", "position": [1, 2]}]})",
      R"({"objects": [{"name": "A", "position": [1, 2, 3, 4]}]})",
      R"({"objects": [{"name": "A", "position": [1, "2", 3]}]})",
      R"({"objects": [{"name": "A", "scale": [1, 2, 1e39]}]})",
      R"({"objects": [{"name": "A", "rotation": [1, 2, 1e999]}]})",
      R"({"objects": [{"name": 5}]})",
      R"({"objects": [{"name": "A", "active": "yes"}]})",
      R"({"objects": [{"name": "A", "children": {}}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "DataTestTarget", "fields": []}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "DataTestTarget", "enabled": 1}]}]})",
      R"({"objects": [5]})",
      R"({"objects": {}})",
      R"({"objects": [], "lights": []})",
      R"([])",
      R"({"objects": [{"name": "A"},]})",
      R"({"objects": [{"name": "A"}]} x)",
      R"({"objects": [{"name": "A"})",
      R"({"objects": [{"name": "A", "layer": 01}]})",
      "",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::vector<ObjectDescription> quick;
    EXPECT_FALSE(ReadPlainScene(text, quick));
    EXPECT_TRUE(quick.empty());
    // A new world for each case keeps anything one text leaves behind from affecting the next.
    World world;
    ProblemList problems;
    // Goes through the loader's own entry point instead of ReadFullWay, which shows that a text
    // the quick way declined is also refused as a whole, with a reason given.
    EXPECT_FALSE(SceneLoader::BuildSceneText(world, world.CreateScene("Test"), "Test", text, problems));
    EXPECT_FALSE(problems.Empty());
  }
}

TEST(PlainSceneReaderTest, GivesUpOnNestingDeeperThanItReads) {
  testing::RegisterDataTestTypes();
  std::string objects = R"({"objects": [)";
  // Opens two levels more than kMaxObjectDepth and closes the same number, so the text is
  // well-formed JSON and depth is the only thing wrong with it.
  for (int i = 0; i < kMaxObjectDepth + 2; ++i) objects += R"({"name": "A", "children": [)";
  for (int i = 0; i < kMaxObjectDepth + 2; ++i) objects += "]}";
  objects += "]}";
  std::string values = R"({"objects": [{"name": "A", "components": [{"type": "DataTestEverything", "fields": {"grid": )";
  // Here the objects are shallow and the depth lies inside a field value: 600 arrays, opened and
  // closed evenly. Values need a limit of their own, because the object limit doesn't count them.
  values += std::string(600, '[') + std::string(600, ']') + "}}]}]}";
  for (const std::string& text : {objects, values}) {
    std::vector<ObjectDescription> quick;
    EXPECT_FALSE(ReadPlainScene(text, quick));
    ProblemList problems;
    // The returned objects are ignored; what matters is that the full way reports the depth as a
    // problem.
    ReadFullWay(text, problems);
    EXPECT_FALSE(problems.Empty());
  }
}

}  // namespace
}  // namespace burrow::engine
