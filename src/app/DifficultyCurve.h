#pragma once
// The difficulty curve the levels must follow, as the three bot skills (AutopilotSkill.h) feel it over a sweep
// of seeds: what each bot made of each level, and the rules those figures must keep, in one table
// (CurveRules) with the level each rule starts at. The level validator plays the sweep and prints the breaches.
#include <string>
#include <vector>

#include "app/LevelValidator.h"

namespace burrow::app {

// What one bot made of one level over all the seeds it played it with.
struct BotTally {
  int runs = 0;
  int finished = 0;
  int died = 0;
  int halfRowOrMore = 0;         // finished runs that smashed at least half the row
  double hpAtFinishSum = 0.0;    // over finished runs
  double blocksSum = 0.0;        // over every run: one that never reached the row smashed none
  double secondsToFinishSum = 0.0;  // start to finish line, over runs that got there
  int reachedFinish = 0;
  int crowdSwallowed = 0;  // crowd characters, over every run
  int crowdMet = 0;        // characters in the crowds it ate from

  void Add(const PlayResult& run);
  // Means over the runs they are taken from; -1 when there are none.
  double MeanHpAtFinish() const;
  double MeanBlocks() const;
  double MeanSecondsToFinish() const;
};

struct LevelTally {
  int number = 0;  // Level<number>
  bool played = false;  // false: its data kept it from being played, and it has failed already
  LevelFigures figures = {};
  BotTally idle = {};
  BotTally casual = {};
  BotTally expert = {};
};

// What the expert has to spare on a level: its mean hit points as it crosses the finish line. The worm starts
// every level at the same size, so a smaller figure is a closer run.
double ExpertMargin(const LevelTally& level);

struct CurveRule {
  const char* name;  // what a player should feel, as the breach lines say it
  int fromLevel;
  int toLevel;  // 0: up to the last level
  // Empty while the level at `index` keeps the rule, else the figures that break it. Looks at that level and
  // the ones before it only, so each level can be judged as soon as it has been played.
  std::string (*breach)(const std::vector<LevelTally>& levels, size_t index);
};

// Levels whose length, in expert seconds from the start to the finish line, is outside this range break the
// curve: shorter is no level, longer drags.
inline constexpr double kShortestRunSeconds = 40.0;
inline constexpr double kLongestRunSeconds = 75.0;
// The expert's margin may wobble up by this much from one level to the next (seeds do not average out
// perfectly), but must be lower than it was kMarginTrendLevels levels before.
inline constexpr double kMarginNoise = 2.0;
inline constexpr int kMarginTrendLevels = 3;

const std::vector<CurveRule>& CurveRules();

struct CurveBreach {
  int level = 0;
  const CurveRule* rule = nullptr;
  std::string figures;
};

// The rules the level at `index` breaks; levels that were not played are not judged.
std::vector<CurveBreach> CheckCurve(const std::vector<LevelTally>& levels, size_t index);

}  // namespace burrow::app
