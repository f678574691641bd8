/*
 * Compares every committed recipe with the level scene of the same name, as the scene loader
 * builds it. CommittedRecipes parses the recipe files, the test builds each scene into a world of
 * its own without running it, and the Check functions then go through track, eatables, obstacles
 * and racers. They gather scene objects by root name or by component type and pair them with the
 * recipe's obstacles by index, so within a kind both sides must keep the same order. A recipe
 * changed without its scene, or a scene without its recipe, shows up here when a compared value
 * differs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Recipe.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/ProblemList.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/TempFolder.h"
#include "engine/spline/Spline.h"
#include "fixtures/ShippedAssets.h"
#include "game/finish/Finish.h"
#include "game/flow/LevelManager.h"
#include "game/track/CrowdSpawner.h"
#include "game/track/DestructibleObstacle.h"
#include "game/track/DrillSelectWalls.h"
#include "game/track/EatableObstacle.h"
#include "game/track/EatableObstacleKind.h"
#include "game/track/Floor.h"
#include "game/track/MineField.h"
#include "game/track/MovementSwitchTrigger.h"
#include "game/track/VerticalWallBarrier.h"
#include "game/units/UnitsSpawner.h"
#include "game/units/UnitsStartTrigger.h"

namespace burrow::app {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using levelgen::ObstacleKind;
using levelgen::Recipe;

const fs::path kRecipes = fs::path(BURROW_SOURCE_DIR) / "tools/levelgen/recipes";
// Rounding to three decimals moves a value by 0.0005 at most, so this leaves ample room and still
// catches a real shift.
constexpr double kNear = 0.01;  // metres: positions are written with three decimals

std::vector<Recipe> CommittedRecipes() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kRecipes))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // A directory is listed in no fixed order; sorting makes the levels come in the same order on
  // every machine.
  std::sort(files.begin(), files.end());
  std::vector<Recipe> recipes;
  for (const fs::path& file : files) {
    std::vector<std::string> errors;
    std::optional<Recipe> recipe = levelgen::ParseRecipe(engine::testing::ReadText(file), file.string(), errors);
    EXPECT_TRUE(recipe) << file << ": " << (errors.empty() ? "" : errors.front());
    // A recipe that fails to parse is reported above and left out, so the remaining levels are
    // still checked.
    if (recipe) recipes.push_back(*recipe);
  }
  return recipes;
}

// The children of the root object named `name`, in their order; none when the level has no such group.
std::vector<GameObject*> Group(engine::World& world, const std::string& name) {
  std::vector<GameObject*> children;
  world.ForEachObject([&](GameObject& object) {
    // Only roots count, so a nested object that happens to share the name is ignored. If two roots
    // share it, their children end up in one list.
    if (object.GetTransform().Parent() || object.Name() != name) return;
    for (engine::Transform* child : object.GetTransform().Children()) children.push_back(&child->GetGameObject());
  });
  return children;
}

// Every object in the world that carries a T, at any depth and in the order ForEachObject visits
// them. Callers pair the result with the recipe by index, so that order matters. An object
// contributes one entry at most.
template <class T>
std::vector<T*> All(engine::World& world) {
  std::vector<T*> found;
  world.ForEachObject([&](GameObject& object) {
    if (T* component = object.GetComponent<T>()) found.push_back(component);
  });
  return found;
}

// z runs along the track, so this is the value to hold against a recipe's `at`.
double Z(const engine::Behaviour& b) { return b.GetTransform().Position().z; }
double Z(const GameObject& object) { return object.GetTransform().Position().z; }

// Keeps the recipe's order. The pointers lead into recipe.obstacles, so the recipe must outlive
// them and its list must not change meanwhile.
std::vector<const levelgen::Obstacle*> OfKind(const Recipe& recipe, ObstacleKind kind) {
  std::vector<const levelgen::Obstacle*> found;
  for (const levelgen::Obstacle& o : recipe.obstacles)
    if (o.kind == kind) found.push_back(&o);
  return found;
}

// The eatables of each stretch: as many as the pattern lays (a row has one in every lane), inside the
// stretch, of the kinds it lists.
void CheckEatables(const Recipe& recipe, engine::World& world) {
  const std::vector<GameObject*> props = Group(world, "Eatable Props");
  // Runs on from one stretch to the next, because all stretches share one flat group: the second
  // stretch's props begin where the first one's end.
  size_t next = 0;
  for (const levelgen::Obstacle* o : OfKind(recipe, ObstacleKind::Eatables)) {
    // A count of 4 in rows means 12 props, in other patterns 4. A count of zero or less is taken
    // as one.
    const size_t count = static_cast<size_t>(std::max(o->count, 1)) * (o->pattern == "rows" ? 3 : 1);
    const std::set<std::string> kinds(o->props.begin(), o->props.end());
    for (size_t i = 0; i < count && next < props.size(); ++i, ++next) {
      const auto* prop = props[next]->GetComponent<game::EatableObstacle>();
      ASSERT_NE(prop, nullptr) << props[next]->Name();
      EXPECT_TRUE(kinds.count(game::NameOf(prop->obstacle))) << game::NameOf(prop->obstacle) << " at z " << Z(*prop);
      // One metre of play at both ends: a stretch from 20 to 80 accepts props from 19 to 81.
      EXPECT_GE(Z(*prop), o->at - 1.0 - kNear);
      EXPECT_LE(Z(*prop), o->to + 1.0 + kNear);
    }
  }
  EXPECT_EQ(next, props.size()) << "props the recipe does not ask for";
  // Counted over the whole world, so an eatable placed outside the group is noticed as well.
  EXPECT_EQ(All<game::EatableObstacle>(world).size(), props.size());
}

void CheckObstacles(const Recipe& recipe, engine::World& world) {
  const auto houses = OfKind(recipe, ObstacleKind::House);
  const std::vector<GameObject*> houseCopies = Group(world, "Houses");
  // Fatal on purpose, here and for the other kinds below: the loops index both lists together and
  // would run past the shorter one.
  ASSERT_EQ(houseCopies.size(), houses.size());
  EXPECT_EQ(All<game::DestructibleObstacle>(world).size(), houses.size());
  for (size_t i = 0; i < houses.size(); ++i) EXPECT_NEAR(Z(*houseCopies[i]), houses[i]->at, kNear);

  const auto crowds = OfKind(recipe, ObstacleKind::Crowd);
  const std::vector<GameObject*> crowdObjects = Group(world, "Crowds");
  ASSERT_EQ(crowdObjects.size(), crowds.size());
  EXPECT_EQ(All<game::CrowdSpawner>(world).size(), crowds.size());
  for (size_t i = 0; i < crowds.size(); ++i) {
    const auto* spawner = crowdObjects[i]->GetComponent<game::CrowdSpawner>();
    ASSERT_NE(spawner, nullptr);
    const levelgen::Obstacle& o = *crowds[i];
    EXPECT_EQ(spawner->mobsAmount, o.mobs) << "crowd " << i;
    EXPECT_NEAR(spawner->ellipseWidth, o.width, kNear);
    EXPECT_NEAR(spawner->ellipseHeight, o.depth, kNear);
    EXPECT_NEAR(spawner->moveZDistance, o.run, kNear);
    EXPECT_NEAR(spawner->speed, o.speed, kNear);
    EXPECT_EQ(spawner->isRunningToPlayer, o.toPlayer);
    EXPECT_EQ(spawner->isRunningFromSideToSide, o.sideToSide);
    EXPECT_NEAR(Z(*spawner), o.at, kNear);
  }

  const auto barriers = OfKind(recipe, ObstacleKind::Barrier);
  const std::vector<game::VerticalWallBarrier*> walls = All<game::VerticalWallBarrier>(world);
  ASSERT_EQ(walls.size(), barriers.size());
  for (size_t i = 0; i < barriers.size(); ++i) {
    EXPECT_NEAR(walls[i]->Size, barriers[i]->size, kNear);
    // A barrier at 200 with size 20 has its object at z 220.
    EXPECT_NEAR(Z(*walls[i]), barriers[i]->at + barriers[i]->size, kNear) << "the barrier stands at the wall's far end";
  }

  const auto mines = OfKind(recipe, ObstacleKind::Mines);
  const std::vector<game::MineField*> fields = All<game::MineField>(world);
  ASSERT_EQ(fields.size(), mines.size());
  for (size_t i = 0; i < mines.size(); ++i) {
    // Nothing has run yet, so the children counted here are the segments laid down in the scene
    // file. The segment number is compared only for a field that rebuilds itself.
    EXPECT_EQ(fields[i]->RebuildSegments, mines[i]->rebuild);
    EXPECT_EQ(fields[i]->GetTransform().ChildCount(), static_cast<int>(mines[i]->segments.size()));
    if (mines[i]->rebuild) {
      EXPECT_EQ(fields[i]->NumberOfSegments, mines[i]->segmentCount);
    }
    EXPECT_NEAR(Z(*fields[i]), mines[i]->at, kNear);
  }

  const auto drills = OfKind(recipe, ObstacleKind::Walls);
  const std::vector<game::SelectWalls*> rows = All<game::SelectWalls>(world);
  ASSERT_EQ(rows.size(), drills.size());
  for (size_t i = 0; i < drills.size(); ++i) {
    // Compared as whole lists, so the same powers in another order from left to right count as a
    // difference.
    EXPECT_EQ(rows[i]->ValuesLToR, drills[i]->powers);
    EXPECT_NEAR(Z(*rows[i]), drills[i]->at, kNear);
  }

  // Arrows are compared by number only, not by position.
  EXPECT_EQ(Group(world, "Hints").size(), OfKind(recipe, ObstacleKind::Arrow).size());
}

// The spline runs from the start through the finish to the end of the runout; the finish stands at the
// recipe's length; every track piece is a Floor slab between two Floor edges.
void CheckTrack(const Recipe& recipe, engine::World& world) {
  const std::vector<game::LevelManager*> managers = All<game::LevelManager>(world);
  ASSERT_EQ(managers.size(), 1u);
  const engine::Spline* spline = managers[0]->LevelSpline.Get();
  ASSERT_NE(spline, nullptr);
  // Without a finish there is no runout either, and the track ends at the recipe's length.
  const double end = recipe.length + (recipe.finish ? recipe.runout : 0.0);
  EXPECT_NEAR(spline->GetPoint(0, engine::Spline::Space::World).position.z, 0.0, kNear);
  // Points stand every `bends.every` metres, so the last one is at the end rounded up to a whole
  // step: an end at 410 with steps of 25 gives 16.4, so 17 steps and z 425. The 1e-9 keeps an
  // exact multiple, such as 400, from gaining a step through rounding.
  EXPECT_NEAR(spline->GetPoint(spline->PointCount() - 1, engine::Spline::Space::World).position.z,
              std::ceil(end / recipe.bends.every - 1e-9) * recipe.bends.every, kNear);
  // Length is measured along the curve, and bends can only make that longer than the straight
  // distance.
  EXPECT_GE(spline->Length(), end);

  const std::vector<game::Finish*> finishes = All<game::Finish>(world);
  ASSERT_EQ(finishes.size(), recipe.finish ? 1u : 0u);
  if (recipe.finish) {
    EXPECT_NEAR(Z(*finishes[0]), recipe.length, kNear);
  }

  const std::vector<GameObject*> pieces = Group(world, "Track");
  ASSERT_FALSE(pieces.empty());
  for (GameObject* piece : pieces) {
    EXPECT_NE(piece->GetComponent<game::Floor>(), nullptr) << piece->Name() << " turns by its Floor";
    // The lookups below go by child index, slab first and then the two edges, so the count has to
    // hold before they run.
    ASSERT_EQ(piece->GetTransform().ChildCount(), 3) << piece->Name();
    const auto* slab = piece->GetTransform().Child(0)->GetGameObject().GetComponent<game::Floor>();
    ASSERT_NE(slab, nullptr) << piece->Name();
    EXPECT_EQ(slab->length, 8.f) << "the full width of the track";
    for (int edge = 1; edge < 3; ++edge)
      EXPECT_NE(piece->GetTransform().Child(edge)->GetGameObject().GetComponent<game::Floor>(), nullptr);
  }
}

// The racers on the level's spline, the start line that sets them off and the line past the chest where
// they stop.
void CheckUnits(const Recipe& recipe, engine::World& world) {
  const std::vector<game::UnitsSpawner*> spawners = All<game::UnitsSpawner>(world);
  // A level without racers must have neither a spawner nor a stop line, and there is nothing more
  // to compare.
  if (recipe.units.count == 0) {
    EXPECT_TRUE(spawners.empty());
    EXPECT_TRUE(All<game::MovementSwitchTrigger>(world).empty());
    return;
  }
  ASSERT_EQ(spawners.size(), 1u);
  const game::UnitsSpawner& spawner = *spawners[0];
  EXPECT_EQ(spawner.UnitsAmount, recipe.units.count);
  EXPECT_NEAR(spawner.UnitsStretchSpawnFactor, recipe.units.stretch, kNear);
  EXPECT_NEAR(spawner.UnitsSpeedSpread, recipe.units.speedSpread, kNear);
  EXPECT_TRUE(spawner.UnitPrefab);
  // The same object is meant, not an equal one. A fatal failure in CheckTrack leaves only that
  // function, so this line can be reached with no manager in the world; at(0) then throws where an
  // index would read past the end.
  EXPECT_EQ(spawner.MainSpline.Get(), All<game::LevelManager>(world).at(0)->LevelSpline.Get());
  EXPECT_GT(spawner.ListOf5000Names.text.size(), 1000u) << "the shipped names list";

  const std::vector<game::UnitsStartTrigger*> starts = All<game::UnitsStartTrigger>(world);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]->spawner.Get(), &spawner);
  EXPECT_NEAR(Z(*starts[0]), recipe.units.startLine, kNear);
  const std::vector<game::MovementSwitchTrigger*> lines = All<game::MovementSwitchTrigger>(world);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->UnitMovementType, game::Enums::UnitMovementType::Finish);
  // cheerAt counts from the finish, not from the start: length 300 and cheerAt 10 put the line at
  // z 310.
  EXPECT_NEAR(Z(*lines[0]), recipe.length + recipe.units.cheerAt, kNear);
  // The two triggers are of different classes, and the list needs one element type, hence the
  // casts to their common base.
  for (const engine::Behaviour* line : {static_cast<const engine::Behaviour*>(starts[0]),
                                        static_cast<const engine::Behaviour*>(lines[0])}) {
    const auto* box = line->GetGameObject().GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
  }
}

TEST(LevelRecipeTest, EachLevelSceneHoldsWhatItsRecipeAsksFor) {
  const fixtures::ShippedAssets assets;
  const std::vector<Recipe> recipes = CommittedRecipes();
  // An empty recipe folder would otherwise let the loop below pass without checking anything.
  ASSERT_GE(recipes.size(), 20u);
  int withUnits = 0;
  for (const Recipe& recipe : recipes) {
    SCOPED_TRACE(recipe.name);
    // A new world for each level, because Group and All search the whole world and would mix the
    // objects of two levels.
    engine::World world;
    engine::Scene& scene = world.CreateScene(recipe.name);
    engine::ProblemList problems;
    // Built as the game builds it, not yet run: what the file holds, templates expanded.
    ASSERT_TRUE(engine::SceneLoader::BuildScene(world, scene, recipe.name, problems))
        << (problems.Empty() ? "" : problems.Lines().front());
    CheckTrack(recipe, world);
    CheckEatables(recipe, world);
    CheckObstacles(recipe, world);
    CheckUnits(recipe, world);
    withUnits += recipe.units.count > 0;
  }
  // Makes sure CheckUnits gets past its early return for at least one level.
  EXPECT_GE(withUnits, 1) << "racers run in some level";
}

}  // namespace
}  // namespace burrow::app
