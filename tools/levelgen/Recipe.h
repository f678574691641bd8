#pragma once
// A level's recipe: the few numbers a designer picks (length, bends, look, which obstacles where), read from
// tools/levelgen/recipes/LevelN.json. Everything else is laid out by the generator from the recipe's seed.
//
//   {"name": "Level3", "seed": 3, "length": 320,
//    "bends": {"amplitude": 0.6, "every": 25},
//    "theme": {"floor": "materials/Sand", "edge": "materials/TrackEdge", "ground": "materials/DesertGround",
//              "decor": ["Rock", "Cactus", "Palm", "DeadTree", "Windmill"], "decorSpacing": 7},
//    "obstacles": [
//      {"kind": "eatables", "from": 30, "to": 120, "count": 12, "pattern": "zigzag", "props": ["Cactus1"]},
//      {"kind": "house", "at": 140, "lane": 0},
//      {"kind": "crowd", "at": 170, "lane": 1, "mobs": 12, "width": 1.2, "depth": 2.5, "run": -4},
//      {"kind": "barrier", "at": 200, "size": 20},
//      {"kind": "mines", "at": 220, "segments": [1, 3]},
//      {"kind": "walls", "at": 260, "powers": [2, 6, 9, 14]}],
//    "units": {"count": 3, "stretch": 2, "speedSpread": 0.08},
//    "finish": true}
//
// Distances are metres along the track (z), lanes are -1 (left), 0, 1 (right) and may be fractional.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace burrow::levelgen {

struct Bends {
  double amplitude = 0.0;  // metres of sideways swing of the centre line
  double every = 25.0;     // metres between spline points
};

struct Theme {
  std::string floor = "materials/Sand";
  std::string edge = "materials/TrackEdge";
  std::string ground = "materials/DesertGround";
  std::vector<std::string> decor = {"Rock", "Cactus", "Palm", "DeadTree"};  // roadside props
  double decorSpacing = 6.5;  // mean metres between roadside props on each side
};

enum class ObstacleKind { Eatables, House, Crowd, Barrier, Mines, Walls, Arrow };

struct Obstacle {
  ObstacleKind kind = ObstacleKind::Eatables;
  double at = 0.0;    // z of the obstacle (for eatables: start of the stretch)
  double to = 0.0;    // eatables: end of the stretch
  double lane = 0.0;
  // eatables
  int count = 0;
  std::string pattern = "line";  // line, zigzag, scatter, rows
  std::vector<std::string> props = {};
  // crowd
  int mobs = 12;
  double width = 1.2;
  double depth = 2.5;
  double run = -4.0;   // signed metres the crowd runs once started
  double speed = 2.5;
  bool toPlayer = true;
  bool sideToSide = false;
  // barrier
  double size = 20.0;
  // mines: segment numbers laid one after another; with rebuild the game draws `segmentCount` of
  // S1..S<types> itself
  std::vector<int> segments = {};
  bool rebuild = false;
  int types = 3;
  int segmentCount = 3;
  // walls
  std::vector<int> powers = {};
};

// Named stickman racers: they stand ahead of the worm at the start, set off when its head crosses the start
// line, race along the track and wait past the chest, cheering.
struct Units {
  int count = 0;              // 0: no racers; a spawner has slots for five
  double stretch = 2.0;       // multiplies the slots' distances ahead of the worm (3, 6 and 9 m)
  double speedSpread = 0.08;  // each racer's speed varies by up to this fraction of the template's
  double startLine = 3.0;     // metres from the start of the track
  double cheerAt = 85.0;      // metres past the finish line: inside the runout, behind the chest of the longest row
};

struct Recipe {
  std::string name = {};
  uint64_t seed = 0;
  double length = 300.0;  // metres of track before the finish
  Bends bends = {};
  Theme theme = {};
  std::vector<Obstacle> obstacles = {};
  Units units = {};
  bool finish = true;
  double runout = 110.0;  // metres of track after the finish line: run-up, blocks and chest
};

// Reads a recipe; on failure returns nullopt and fills `errors` with one line per problem, each naming the
// recipe and the key. Only the shape is checked here: whether the game can play the level is the level
// validator's judgement (burrow --validate-levels), so a recipe may describe a broken level on purpose.
std::optional<Recipe> ParseRecipe(const std::string& text, const std::string& source, std::vector<std::string>& errors);

std::string KindName(ObstacleKind kind);

}  // namespace burrow::levelgen
