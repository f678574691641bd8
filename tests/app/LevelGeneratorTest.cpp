/*
 * Turns recipe text into level scene text in memory and checks the bytes, the positions, the
 * warnings and the parser's error messages. A recipe passes through Parse to GenerateLevel, which
 * also takes a predicate telling which asset paths exist and returns the text together with its
 * warnings. The tests then compare that text whole or read it back as JSON and look up root
 * objects by name. No level file is read or written here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelGenerator.h"
#include "Recipe.h"

namespace burrow::levelgen {
namespace {

using nlohmann::json;

// One stretch that may bend, 20 to 80, followed by the three kinds that need a straight centre
// line. The tests below rely on these positions and on the count of 9.
const char* kRecipe = R"({
  "name": "Level7", "seed": 7, "length": 300, "bends": {"amplitude": 1.5, "every": 25},
  "obstacles": [
    {"kind": "eatables", "at": 20, "to": 80, "count": 9, "pattern": "zigzag", "props": ["Cactus1", "Palm2"]},
    {"kind": "walls", "at": 150, "powers": [3, 1, 4, 1]},
    {"kind": "barrier", "at": 200, "size": 20},
    {"kind": "mines", "at": 240, "segments": [2]}
  ]})";

// Answers for a complete assets folder, so no obstacle is left out for want of its template.
bool AllAssets(const std::string&) { return true; }

// A recipe that does not parse is recorded as a failure, but the caller still gets a default
// Recipe, so the empty optional is never dereferenced. ASSERT macros cannot be used here because
// the function returns a value.
Recipe Parse(const std::string& text) {
  std::vector<std::string> errors;
  std::optional<Recipe> recipe = ParseRecipe(text, "recipe", errors);
  EXPECT_TRUE(recipe.has_value()) << (errors.empty() ? "" : errors.front());
  return recipe.value_or(Recipe{});
}

// Looks at root objects only; one without a name is passed over. The result points into `scene`,
// so the scene must outlive it. A temporary scene will do only when the pointer is compared with
// null and not followed.
const json* Group(const json& scene, const std::string& name) {
  for (const json& object : scene["objects"])
    if (object.value("name", "") == name) return &object;
  return nullptr;
}

TEST(LevelGeneratorTest, TheSameRecipeGivesTheSameBytesAndAnotherSeedAnotherTrack) {
  const Recipe recipe = Parse(kRecipe);
  const std::string first = GenerateLevel(recipe, AllAssets).text;
  EXPECT_EQ(first, GenerateLevel(recipe, AllAssets).text);
  // A copy that differs in nothing but the seed, so a changed text can come only from that.
  Recipe reseeded = recipe;
  reseeded.seed = 8;
  EXPECT_NE(first, GenerateLevel(reseeded, AllAssets).text);

  const json scene = json::parse(first);
  const json* props = Group(scene, "Eatable Props");
  ASSERT_NE(props, nullptr);
  EXPECT_EQ((*props)["children"].size(), 9u);
  // A value such as 1e-05 would put these three characters into the text.
  EXPECT_EQ(first.find("e-0"), std::string::npos) << "no exponents: numbers are written with fixed decimals";
  EXPECT_EQ(first.find("-0,"), std::string::npos) << "no negative zeros";
}

TEST(LevelGeneratorTest, WhatWorksInWorldXStandsOnAStraightCentreLineWhateverTheBends) {
  const json scene = json::parse(GenerateLevel(Parse(kRecipe), AllAssets).text);
  for (const char* group : {"Drill Walls", "Barriers", "Mine Fields"}) {
    const json* found = Group(scene, group);
    ASSERT_NE(found, nullptr) << group;
    EXPECT_EQ((*found)["children"][0]["position"][0].get<double>(), 0.0) << group;
  }
  bool bent = false;
  // The spline is found by place, not by name: first root object, first component. A generator
  // that writes another object ahead of it breaks this lookup.
  for (const json& point : scene["objects"][0]["components"][0]["fields"]["points"]) {
    const double z = point["position"][2].get<double>();
    const double x = point["position"][0].get<double>();
    // Walls at 150, the barrier over 200..220, the mines over 240..270 and the finish from 280 on.
    if (z >= 135 && z <= 410) {
      EXPECT_EQ(x, 0.0) << "spline point at z " << z;
    }
    // 0.3 m is a fifth of the recipe's amplitude of 1.5. Without this check a track with no bends
    // at all would pass the loop above.
    bent = bent || std::fabs(x) > 0.3;
  }
  EXPECT_TRUE(bent) << "the rest of the track does bend";
}

TEST(LevelGeneratorTest, ContentWhoseTemplateIsNotThereYetIsLeftOutWithAWarning) {
  // Denies a single path, so exactly one warning is due and the other groups are unaffected.
  auto noWalls = [](const std::string& path) { return path != "templates/Drill/SelectWalls.json"; };
  const GeneratedLevel level = GenerateLevel(Parse(kRecipe), noWalls);
  EXPECT_EQ(Group(json::parse(level.text), "Drill Walls"), nullptr);
  ASSERT_EQ(level.warnings.size(), 1u);
  EXPECT_NE(level.warnings[0].find("drill walls left out"), std::string::npos) << level.warnings[0];
}

TEST(LevelGeneratorTest, AChoiceRightBehindAMineFieldIsPointedOut) {
  // A segment is 30 m long, so the field at 100 with two listed segments ends at 160 and the walls
  // at 175 are 15 m behind it. The second field gives its length by segmentCount instead: 200 + 2
  // * 30 = 260, again 15 m before the barrier at 275.
  const GeneratedLevel level = GenerateLevel(Parse(R"({"name": "Level9", "length": 400, "obstacles": [
      {"kind": "mines", "at": 100, "segments": [1, 2]},
      {"kind": "walls", "at": 175, "powers": [3, 9, 9, 3]},
      {"kind": "mines", "at": 200, "rebuild": true, "segmentCount": 2},
      {"kind": "barrier", "at": 275, "size": 20},
      {"kind": "walls", "at": 320, "powers": [3, 9, 9, 3]}]})"),
                                             AllAssets);
  // The walls at 320 m have 60 m after the second field: no word on them.
  EXPECT_EQ(level.warnings, (std::vector<std::string>{
                                "Level9: the drill walls at 175 m come 15 m after the mine field at 100 m ends; "
                                "leave 25 m to choose",
                                "Level9: the barrier at 275 m comes 15 m after the mine field at 200 m ends; "
                                "leave 25 m to choose"}));
}

TEST(LevelGeneratorTest, RecipeMistakesAreNamedByTheirKey) {
  struct Case {
    const char* recipe;
    const char* named;
  };
  const std::vector<Case> cases = {
      {R"({"seed": 1})", "'name'"},
      {R"({"name": "Level2", "length": 20})", "'length': a level is at least 50 m long"},
      {R"({"name": "Level2", "lenght": 300})", "'lenght': unknown key"},
      {R"({"name": "Level2", "obstacles": [{"kind": "volcano"}]})", "obstacles[0]: 'kind'"},
      {R"({"name": "Level2", "obstacles": [{"kind": "walls", "powers": [2, "x"]}]})",
       "obstacles[0]: 'powers': expected an array of whole numbers"},
      {R"({"name": "Level2", "obstacles": [{"kind": "eatables", "at": 9, "props": []}]})", "'props'"},
      {R"({"name": "Level2", "theme": {"floor": 3}})", "theme: 'floor': expected a string"},
      {R"({"name": "Level2", "units": {"count": 6}})", "units: 'count': 0 to 5 racers"},
      {R"({"name": "Level2", "units": {"count": 3, "cheerAt": 130}})", "units: 'cheerAt'"},
      {R"({"name": "Level2", "units": {"count": 3, "speed": 9}})", "units: 'speed': unknown key"},
      {"{not json", "not valid JSON"},
  };
  // A faulty recipe may give several errors, so they are joined and the expected words may stand
  // in any of them. The recipe itself must be withheld, not returned half filled.
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseRecipe(c.recipe, "recipe", errors).has_value()) << c.recipe;
    std::string all;
    for (const std::string& error : errors) all += error + "\n";
    EXPECT_NE(all.find(c.named), std::string::npos) << c.recipe << " gave:\n" << all;
  }
}

}  // namespace
}  // namespace burrow::levelgen
