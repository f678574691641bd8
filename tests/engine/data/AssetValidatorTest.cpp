/*
 * Writes small trees of JSON files into an AssetsFolder, runs AssetValidator::ValidateAll over
 * them and compares the problem lines it returns, each naming a file, a place in it and what is
 * wrong there. The tests cover many mistakes in one run, a tree without mistakes, scene files with
 * broken or misshapen content, and faulty build lists. The last two groups also try to open or
 * load the same files through SceneLoader, which must refuse them. ValidateAll is not handed the
 * folder, so the AssetsFolder has to exist before the call and stay alive during it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "engine/data/AssetValidator.h"
#include "engine/data/SceneLoader.h"

namespace burrow::engine {
namespace {

using testing::AssetsFolder;

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// An empty prefix would match any line.
bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& line : lines)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// An empty list gives an empty string, so comparing with "" checks for no problems and prints them
// all when there are some.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

TEST(AssetValidatorTest, ReportsEveryProblemAtOnceNamingFileObjectComponentAndField) {
  AssetsFolder assets;
  // Level1 is listed but never written, which gives the first expected line.
  assets.Write("build.json", R"({"scenes": ["Base", "Level1"]})");
  // Each object carries its own mistakes. No id "menu" exists anywhere; "x" is used by both a
  // parent and its child; "other" does exist, but on a component of the wrong type. Misspelt keys
  // and field names are deliberate.
  assets.Write("scenes/Base.json", R"({"objects": [
    {"name": "GameManager", "components": [
      {"type": "GameMangr"},
      {"type": "DataTestEverything", "fields": {"targets": ["menu"], "offset": "up", "speeed": 1}}]},
    {"name": "Dup", "id": "x", "children": [{"name": "Child", "id": "x", "compnents": []}]},
    {"name": "Wrong", "components": [
      {"type": "DataTestEverything", "fields": {"targetComponent": "other", "prefab": "elsewhere/Deep"}},
      {"type": "DataTestOther", "id": "other"}]},
    {"template": "templates/Missing", "name": "Ghost"}
  ]})");
  // The stray closing brace is the 18th character of the second line, which is the position the
  // parse error has to name.
  assets.Write("templates/Broken.json", "{\"name\": \"Broken\",\n  \"components\": [}\n");
  // Neither this template nor the broken one is used by the scene, so the validator has to find
  // template files by itself.
  assets.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "templates/Loop"}]})");
  // No scene names this file either; it is checked for lying under resources.
  assets.Write("resources/Obstacles/Rock.json",
               R"({"name": "Rock", "components": [{"type": "DataTestEverything", "fields": {"names": "text/No.txt"}}]})");
  // Lies outside the scenes, templates and resources folders. The prefab field of the object
  // "Wrong" is what names it.
  assets.Write("elsewhere/Deep.json",
               R"({"name": "Deep", "components": [{"type": "DataTestEverything", "fields": {"target": "nowhere"}}]})");

  std::vector<std::string> lines = AssetValidator::ValidateAll().Lines();
  const std::vector<std::string> expected = {
      "build.json: scenes[1]: scene 'Level1': no file scenes/Level1.json",
      "scenes/Base.json: GameManager: component 'GameMangr': unknown type",
      "scenes/Base.json: GameManager: DataTestEverything.offset: expected a vector3 [x, y, z], got a string \"up\"",
      "scenes/Base.json: GameManager: DataTestEverything.targets[0]: dangling reference 'menu' (no object or component "
      "has this id)",
      "scenes/Base.json: Dup/Child: duplicate id 'x' (also used by Dup)",
      "scenes/Base.json: Wrong: DataTestEverything.targetComponent: reference 'other' names a DataTestOther component, "
      "expected a DataTestTarget",
      "scenes/Base.json: Ghost: missing template 'templates/Missing' (no file templates/Missing.json)",
      "templates/Loop.json: Loop/Loop: template 'templates/Loop' contains a copy of itself",
      "resources/Obstacles/Rock.json: Rock: DataTestEverything.names: missing text file 'text/No.txt' (no file "
      "text/No.txt)",
      "elsewhere/Deep.json: Deep: DataTestEverything.target: dangling reference 'nowhere' (no object or component has "
      "this id)",
  };
  // Looks for each line anywhere in the result, so the order in which files are visited does not
  // matter.
  for (const auto& line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\nnot in:\n" << Joined(lines);
  // Only the beginning is compared, because the message goes on to list the type's remaining
  // fields.
  EXPECT_TRUE(HasLineStartingWith(lines, "scenes/Base.json: GameManager: DataTestEverything.speeed: unknown field "
                                         "(DataTestEverything has: flag, count,"))
      << Joined(lines);
  EXPECT_TRUE(HasLineStartingWith(lines, "scenes/Base.json: Dup/Child: unknown key 'compnents' (an object has: id,"));
  EXPECT_TRUE(HasLineStartingWith(lines, "templates/Broken.json: malformed JSON: parse error at line 2, column 18"))
      << Joined(lines);
  // Ten whole lines and three beginnings make 13. The exact count catches problems reported twice
  // or without cause.
  EXPECT_EQ(lines.size(), expected.size() + 3) << Joined(lines);
}

TEST(AssetValidatorTest, GoodAssetsHaveNoProblems) {
  AssetsFolder assets;
  assets.Write("build.json", R"({"scenes": ["Base"]})");
  // The reference "t/inner" goes through the id given to the template's copy to an id inside the
  // template, so the same template could be placed twice without its ids clashing.
  assets.Write("scenes/Base.json", R"({"objects": [{"template": "templates/T", "id": "t"},
    {"name": "User", "components": [{"type": "DataTestEverything", "fields": {"targetComponent": "t/inner"}}]}]})");
  assets.Write("templates/T.json", R"({"name": "T", "children": [{"name": "I", "components": [
    {"type": "DataTestTarget", "id": "inner"}]}]})");
  // Base is named here although the build list has it already, and that must not count as a
  // problem.
  EXPECT_EQ(Joined(AssetValidator::ValidateAll({"Base"}).Lines()), "");
}

// Whatever the files hold, validation reports problems for them and neither it nor a load crashes.
TEST(AssetValidatorTest, BrokenDocumentsAreReportedNeverCrash) {
  // Nested far deeper than code that calls itself once per level could follow without exhausting
  // the stack.
  const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
  std::string deepChildren = R"({"name": "A"})";
  // Each pass wraps the text in one more parent, which ends in a chain of 101 objects. This nests
  // objects where the array above nests plain values.
  for (int i = 0; i < 100; ++i) deepChildren = R"({"name": "A", "children": [)" + deepChildren + "]}";
  // Ranges from text that is no JSON at all to valid JSON of the wrong shape. One entry gives its
  // length, 16, so that the null byte after the 15 characters of JSON stays part of the text;
  // without it the string would end there. Another holds the byte E9 alone, which is not valid
  // UTF-8.
  const std::vector<std::string> scenes = {
      "",
      "{",
      "[]",
      "null",
      std::string("{\"objects\": []}\0", 16),
      "{\"objects\": [{\"name\": \"A\"}]} trailing",
      "{\"objects\": [{\"name\": \"caf\xE9\"}]}",
      R"({"objects": 3, "extra": true})",
      R"({"objects": [3, null, "x", [], {}]})",
      R"({"objects": [{"name": 3, "components": {}, "children": 5}]})",
      R"({"objects": [{"name": "A", "components": [3, {"type": 4}, {"id": "c"},
          {"type": "DataTestEverything", "fields": []},
          {"type": "DataTestEverything", "enabled": "no", "fields": {"targets": {"a": 1}, "grid": [[[1]]],
           "curve": {"keys": 5}, "ramp": [], "mode": null, "names": 7, "target": 5}}]}]})",
      R"({"objects": [{"name": "A", "position": [1, 2], "rotation": "x", "scale": null, "layer": 99,
          "active": "yes", "tag": 1, "id": ""}]})",
      R"({"objects": [{"template": 5}, {"template": ""}, {"template": "../../etc/passwd"}, {"template": "/abs"},
          {"name": "B", "overrides": []}]})",
      R"({"objects": [{"template": "templates/T", "overrides": [5, {"component": 3}, {"path": 4, "component": "X"},
          {"path": "No/Such", "component": "DataTestTarget"}, {"component": "DataTestTarget", "fields": {"hits": "x"}},
          {"path": "I", "component": "DataTestTarget", "fields": 3, "bogus": 1}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "DataTestEverything", "fields": {"count": )" + deepArray +
          "}}]}]}",
      R"({"objects": [)" + deepChildren + "]}",
  };
  for (const std::string& scene : scenes) {
    AssetsFolder assets;
    assets.Write("build.json", R"({"scenes": ["Base"]})");
    // Gives the override cases a real template with a child "I", so that the overrides themselves
    // are at fault and not a missing file.
    assets.Write("templates/T.json", R"({"name": "T", "children": [{"name": "I"}]})");
    assets.Write("scenes/Base.json", scene);
    ProblemList problems = AssetValidator::ValidateAll();
    EXPECT_FALSE(problems.Empty()) << scene.substr(0, 200);
    // The build list and the template are in order, so a problem blamed on either of them would be
    // misplaced.
    for (const LoadProblem& problem : problems.All()) EXPECT_EQ(problem.file, "scenes/Base.json") << problem.ToString();

    World world;
    world.SetSceneSource(std::make_unique<SceneLoader>(std::vector<std::string>{"Base"}));
    LogCapture log;
    // A refused load returns null and leaves nothing behind, even where some of the file's objects
    // were well formed.
    EXPECT_EQ(world.LoadSceneNow("Base", true), nullptr);
    EXPECT_EQ(world.LiveObjectCount(), 0u);
  }
}

TEST(AssetValidatorTest, BrokenBuildListsAreReported) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "build.json: malformed JSON: parse error at line 1, column 1"},
      {"[]", "build.json: expected {\"scenes\": [\"Base\", ...]}, got an empty array"},
      {"{}", "build.json: missing 'scenes'"},
      {R"({"scenes": "Base"})", "build.json: scenes: expected an array of scene names, got a string \"Base\""},
      {R"({"scenes": []})", "build.json: scenes: no scenes: the base scene must come first"},
      {R"({"scenes": [1]})", "build.json: scenes[0]: expected a scene name, got a number 1"},
      {R"({"scenes": ["../x"]})", "build.json: scenes[0]: '../x' is not a scene name"},
      {R"({"scenes": ["Base", "Base"]})", "build.json: scenes[1]: scene 'Base' is listed twice"},
      {R"({"scenes": ["Base"], "scene": 1})", "build.json: unknown key 'scene'"},
  };
  for (const auto& [text, problem] : cases) {
    AssetsFolder assets;
    assets.Write("build.json", text);
    // The base scene exists in each case, so the listed problem comes from the build list itself.
    assets.Write("scenes/Base.json", R"({"objects": []})");
    std::vector<std::string> lines = AssetValidator::ValidateAll().Lines();
    EXPECT_TRUE(HasLineStartingWith(lines, problem)) << text << "\n" << Joined(lines);
    ProblemList openProblems;
    // The loader is as strict as the validator: even a list whose only fault is an unknown key is
    // not opened.
    EXPECT_EQ(SceneLoader::Open(openProblems), nullptr) << text;
  }
  // An empty folder, without even a build.json, as opposed to the first case above, where the file
  // exists but is empty.
  AssetsFolder missing;
  EXPECT_TRUE(HasLineStartingWith(AssetValidator::ValidateAll().Lines(), "build.json: missing file"));
}

}  // namespace
}  // namespace burrow::engine
