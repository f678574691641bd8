#pragma once
// One small emitter per kind of level content. Each writes the scene objects its kind needs into the level
// being built; the generator calls them in a fixed order, each with a random generator of its own.
#include <functional>
#include <string>
#include <vector>

#include "LevelRandom.h"
#include "Recipe.h"
#include "StableJson.h"
#include "TrackLayout.h"

namespace burrow::levelgen {

// Metres between lanes: the autopilot's lane spacing on the head's steering band (0.68 of 2.8).
inline constexpr double kLaneSpacing = 1.9;
// The head's band is +-2.8 around x = 0; obstacles stay reachable inside it.
inline constexpr double kReachableX = 2.6;

struct LevelBuild {
  const Recipe* recipe = nullptr;
  const TrackLayout* track = nullptr;
  // Whether an asset file (path under the assets folder, with extension) exists; kinds whose template is
  // not there yet are left out with a warning rather than written as a level that cannot load.
  std::function<bool(const std::string&)> assetExists = {};
  std::vector<std::string> warnings = {};
  Json objects = Json::array();
  int nextId = 1;

  std::string NewId(const std::string& stem) { return stem + std::to_string(nextId++); }
  // World x of a lane at z: the lanes follow the centre line, kept inside the reachable band.
  double LaneX(double lane, double z) const;
  bool NeedTemplate(const std::string& assetPath, const std::string& forWhat);
};

Json Vec(double x, double y, double z);

void EmitLevelManager(LevelBuild& level);
void EmitGround(LevelBuild& level);
void EmitFloors(LevelBuild& level);
void EmitDecor(LevelBuild& level, LevelRandom random);
// Returns the objects to add under the group of their kind.
Json EmitEatables(LevelBuild& level, const Obstacle& o, LevelRandom random);
Json EmitHouse(LevelBuild& level, const Obstacle& o, LevelRandom random);
Json EmitCrowd(LevelBuild& level, const Obstacle& o);
Json EmitBarrier(LevelBuild& level, const Obstacle& o);
Json EmitMineField(LevelBuild& level, const Obstacle& o);
Json EmitDrillWalls(LevelBuild& level, const Obstacle& o);
Json EmitArrow(LevelBuild& level, const Obstacle& o);
void EmitFinish(LevelBuild& level);
// The racers of the recipe, on the level's spline, with their start and cheer lines.
void EmitUnits(LevelBuild& level);

}  // namespace burrow::levelgen
