#pragma once
// burrow --validate-levels: every level of the build list, checked against what the game needs of its data and
// then played headless by the three bot skills (idle, casual, expert) over a sweep of seeds. Prints one table
// row per level with what each bot made of it; the run passes only when every level is sound, the game logs
// no error and every level keeps the difficulty curve (DifficultyCurve.h).
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AutopilotSkill.h"
#include "app/Options.h"

namespace burrow::engine {
class World;
}

namespace burrow::app {

// What a level holds, counted from its data before anything runs.
struct LevelFigures {
  double length = 0.0;  // metres from the start to the finish line (to the end of the track without a finish)
  int props = 0;
  int houses = 0;
  int crowdCharacters = 0;
  int mines = 0;
  int drillWalls = 0;
  int barriers = 0;
};

// Every problem of the level scene `name` (a file under scenes/ of the assets folder), one line each naming
// the object, the component and the field; empty when the game can play it. Needs the types registered.
std::vector<std::string> CheckLevelData(const std::string& name, LevelFigures* figures = nullptr);

struct PlayResult {
  enum class Outcome { Finished, Died, Stuck, NoStart };
  Outcome outcome = Outcome::NoStart;
  double seconds = 0.0;     // game time from the start of the run to its end
  int hpAtFinish = -1;      // the worm's hit points as it crossed the finish line; -1 when it never did
  double secondsToFinishLine = -1.0;  // from the start of the run to the finish line; -1 when it never got there
  int blocksSmashed = 0;
  int rowLength = 0;        // blocks in the row it met
  double reachedZ = 0.0;    // how far the worm's head got
  int mines = -1;           // mines on the track when the run started, fields built; -1 when it never started
  // Crowd characters swallowed, and how many stood in the crowds the worm ate from (the ones it ran through).
  int crowdSwallowed = 0;
  int crowdMet = 0;
  std::vector<std::string> errors = {};  // error lines the game logged meanwhile
};

const char* OutcomeName(PlayResult::Outcome outcome);

// Called after every frame of a played level, for a look at the world as the frame left it.
using FrameObserver = std::function<void(engine::World&)>;

// Plays Level<levelNumber> from a fresh player record, headless, with the autopilot at `skill`; `seed` seeds
// both the game and the autopilot. Needs the types registered and the assets folder set.
PlayResult PlayLevel(const Options& options, int levelNumber, AutopilotSkill::Level skill, uint64_t seed,
                     const FrameObserver& observe = {});

// The whole check, over options.validateSeeds seeds from options.seed (1 by default). Returns the exit status:
// 0 when every level passed, 1 when any did not, 2 when the build list itself cannot be read.
int RunLevelValidator(const Options& options, std::ostream& out);

}  // namespace burrow::app
