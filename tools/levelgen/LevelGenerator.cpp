/*
 * Turns a recipe into the text of a level scene. GenerateLevel first fixes the stretches that must
 * run straight, since the track is laid out around them, then runs the emitters over one shared
 * LevelBuild that gathers scene objects and warnings. Obstacle objects are collected into one
 * array per kind and added as named groups after the loop. The finish and the racers follow, then
 * a check for mines too close to a choice, and last the objects are written as stable JSON.
 * Randomness comes from the recipe's seed plus a salt per part.
 */
#include "LevelGenerator.h"

#include <algorithm>
#include <utility>

#include "Emitters.h"
#include "LevelRandom.h"
#include "StableJson.h"
#include "TrackLayout.h"

namespace burrow::levelgen {
namespace {

// Salts for the parts' own random generators.
constexpr uint64_t kTrackSalt = 1;
constexpr uint64_t kDecorSalt = 2;
// Obstacle i uses salt 100 + i, so salts for whole parts must stay below 100 or they would share a
// stream with an obstacle.
constexpr uint64_t kObstacleSalt = 100;

// Stretches that must run straight on x = 0: whatever works in world x.
std::vector<std::pair<double, double>> StraightStretches(const Recipe& recipe) {
  // Each entry is a [from, to] range of z. TrackLayout widens it by two spline intervals on both
  // sides: walls at 260 give 245 to 270, which with points every 25 m keeps spline points on x = 0
  // from 195 to 320.
  std::vector<std::pair<double, double>> straight;
  for (const Obstacle& o : recipe.obstacles) {
    switch (o.kind) {
      case ObstacleKind::Walls:
        straight.emplace_back(o.at - 15.0, o.at + 10.0);
        break;
      case ObstacleKind::Barrier:
        straight.emplace_back(o.at - 5.0, o.at + o.size + 5.0);
        break;
      case ObstacleKind::Mines: {
        // With rebuild the field's length comes from segmentCount, otherwise from the listed
        // segments. A negative count is raised to 0 before the cast, which would otherwise wrap to
        // a huge size_t.
        const size_t segments = o.rebuild ? static_cast<size_t>(std::max(o.segmentCount, 0)) : o.segments.size();
        // Each segment takes 30 m: a field at 220 with two segments keeps 210 to 285 straight.
        straight.emplace_back(o.at - 10.0, o.at + 30.0 * static_cast<double>(segments) + 5.0);
        break;
      }
      default:
        break;
    }
  }
  if (recipe.finish) straight.emplace_back(recipe.length - 20.0, recipe.length + recipe.runout + 50.0);
  return straight;
}

// A player lining up with a drill wall or picking a side of a barrier is not also dodging mines: those
// choices get this much clear track after a mine field.
constexpr double kRoomAfterMines = 25.0;

// The z where the last segment ends, without the margins of StraightStretches: 220 with two
// segments gives 280. The 30 m per segment and the choice between the two counts must stay the
// same in both functions.
double MineFieldEnd(const Obstacle& mines) {
  const size_t segments = mines.rebuild ? static_cast<size_t>(std::max(mines.segmentCount, 0)) : mines.segments.size();
  return mines.at + 30.0 * static_cast<double>(segments);
}

void WarnWhereChoicesCrowdMines(const Recipe& recipe, std::vector<std::string>& warnings) {
  for (const Obstacle& choice : recipe.obstacles) {
    if (choice.kind != ObstacleKind::Walls && choice.kind != ObstacleKind::Barrier) continue;
    for (const Obstacle& mines : recipe.obstacles) {
      if (mines.kind != ObstacleKind::Mines) continue;
      const double end = MineFieldEnd(mines);
      // Skips fields that start at or beyond the choice and those that leave 25 m or more. A field
      // may also reach past the choice: mines from 220 to 280 with walls at 260 give a gap of -20,
      // which the message shows as 0 m.
      if (mines.at >= choice.at || choice.at - end >= kRoomAfterMines) continue;
      const bool walls = choice.kind == ObstacleKind::Walls;
      warnings.push_back(recipe.name + ": the " + (walls ? "drill walls" : "barrier") + " at " +
                         std::to_string(static_cast<int>(choice.at)) + (walls ? " m come " : " m comes ") +
                         std::to_string(static_cast<int>(std::max(0.0, choice.at - end))) +
                         " m after the mine field at " + std::to_string(static_cast<int>(mines.at)) +
                         " m ends; leave " + std::to_string(static_cast<int>(kRoomAfterMines)) + " m to choose");
    }
  }
}

// A kind with nothing to show gets no group at all, so the scene holds no empty parents.
void AddGroup(LevelBuild& level, const std::string& name, Json children) {
  if (children.empty()) return;
  level.objects.push_back({{"name", name}, {"children", std::move(children)}});
}

}  // namespace

GeneratedLevel GenerateLevel(const Recipe& recipe, const std::function<bool(const std::string&)>& assetExists) {
  const TrackLayout track(recipe, StraightStretches(recipe), LevelRandom::For(recipe.seed, kTrackSalt));
  LevelBuild level;
  // The build keeps plain pointers to the recipe and the track; both outlive it because it never
  // leaves this function.
  level.recipe = &recipe;
  level.track = &track;
  level.assetExists = assetExists;

  EmitLevelManager(level);
  EmitGround(level);
  EmitFloors(level);
  EmitDecor(level, LevelRandom::For(recipe.seed, kDecorSalt));

  // Obstacles grouped by kind, each group in recipe order.
  Json props = Json::array(), houses = Json::array(), crowds = Json::array(), barriers = Json::array(),
       mines = Json::array(), walls = Json::array(), hints = Json::array();
  for (size_t i = 0; i < recipe.obstacles.size(); ++i) {
    const Obstacle& o = recipe.obstacles[i];
    // The stream depends on the obstacle's index, not its kind or position: appending an obstacle
    // leaves earlier ones as they were, while inserting one moves those after it to other streams.
    LevelRandom random = LevelRandom::For(recipe.seed, kObstacleSalt + i);
    auto keep = [](Json& group, Json object) {
      // A null result means the emitter made no object for this obstacle, so nothing is added to
      // the group.
      if (!object.is_null()) group.push_back(std::move(object));
    };
    switch (o.kind) {
      case ObstacleKind::Eatables:
        // The elements are moved over one by one, so the props of several stretches end up side by
        // side in one flat group.
        for (Json& prop : EmitEatables(level, o, random)) props.push_back(std::move(prop));
        break;
      case ObstacleKind::House: keep(houses, EmitHouse(level, o, random)); break;
      case ObstacleKind::Crowd: keep(crowds, EmitCrowd(level, o)); break;
      case ObstacleKind::Barrier: keep(barriers, EmitBarrier(level, o)); break;
      case ObstacleKind::Mines: keep(mines, EmitMineField(level, o)); break;
      case ObstacleKind::Walls: keep(walls, EmitDrillWalls(level, o)); break;
      case ObstacleKind::Arrow: keep(hints, EmitArrow(level, o)); break;
    }
  }
  AddGroup(level, "Eatable Props", std::move(props));
  AddGroup(level, "Houses", std::move(houses));
  AddGroup(level, "Crowds", std::move(crowds));
  AddGroup(level, "Barriers", std::move(barriers));
  AddGroup(level, "Mine Fields", std::move(mines));
  AddGroup(level, "Drill Walls", std::move(walls));
  AddGroup(level, "Hints", std::move(hints));
  if (recipe.finish) EmitFinish(level);
  EmitUnits(level);

  WarnWhereChoicesCrowdMines(recipe, level.warnings);

  GeneratedLevel out;
  // Takes the objects out of the build, so this must come after the last emitter.
  out.text = WriteStableJson(Json{{"objects", std::move(level.objects)}});
  out.warnings = std::move(level.warnings);
  return out;
}

}  // namespace burrow::levelgen
