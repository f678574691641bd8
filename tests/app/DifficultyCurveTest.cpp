// The curve's rules judged on recorded sweeps: a game that keeps the curve, and that game with one figure
// broken at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DifficultyCurve.h"

namespace burrow::app {
namespace {

// Runs CheckCurve on made-up tallies, so no level is played. GoodCurve builds the levels from
// Bot's totals, a case alters a few figures through Level, and Breaches turns what CheckCurve
// reports into lines of text to compare. The unaltered curve must stay free of breaches, or a
// case's expected lines would no longer be the effect of its change alone.
constexpr int kSeeds = 8;

// A bot's figures as a sweep would record them; `hp` is the mean at the finish line over finished runs.
BotTally Bot(int finished, int died, double hp, double blocks, double seconds = 55.0) {
  BotTally bot;
  bot.runs = kSeeds;
  bot.finished = finished;
  bot.died = died;
  // Sums are stored, not means: 12 hit points over 6 finished runs become 72, and with no finished
  // run the sum is 0.
  bot.hpAtFinishSum = hp * finished;
  // Blocks count over all eight runs, dead ones included: a mean of 8.75 stores 70, as seven runs
  // of 10 and one of none would.
  bot.blocksSum = blocks * kSeeds;
  // All or nothing: a mean of 5 or more marks every finished run.
  bot.halfRowOrMore = blocks >= 5.0 ? finished : 0;
  bot.reachedFinish = finished;
  bot.secondsToFinishSum = seconds * finished;
  return bot;
}

// Twelve levels that keep every rule: houses, crowds, barriers, mines and walls come in one at a time, the idle
// worm dies from Level 5, the casual bot loses two runs in eight from Level 10, and the expert's margin falls
// by two hit points a level.
std::vector<LevelTally> GoodCurve() {
  std::vector<LevelTally> levels;
  for (int n = 1; n <= 12; ++n) {
    LevelTally level;
    level.number = n;
    level.played = true;
    LevelFigures& f = level.figures;
    f.props = 40;
    // Level 6 can mix houses and mines because Levels 2 and 5 brought each in alone; barriers join
    // the full mix only from Level 9.
    f.houses = n == 2 || n == 6 || n >= 8 ? 2 : 0;
    f.crowdCharacters = n == 3 || n >= 8 ? 20 : 0;
    f.barriers = n == 4 || n >= 9 ? 1 : 0;
    f.mines = n == 5 || n == 6 || n >= 8 ? 15 : 0;
    f.drillWalls = n == 7 || n >= 8 ? 4 : 0;
    level.idle = n < 5 ? Bot(kSeeds, 0, 20, 10) : Bot(0, kSeeds, 0, 0);
    level.casual = n < 10 ? Bot(kSeeds, 0, 30, 10) : Bot(6, 2, 12, 7.5);
    // Falls from 38 on Level 1 to 16 on Level 12; the cases about the expert's margin count on 28
    // for Level 6.
    level.expert = Bot(kSeeds, 0, 40.0 - 2.0 * n, 10);
    levels.push_back(level);
  }
  return levels;
}

// Every breach of every level, one line each: "Level7: <rule>: <figures>".
std::vector<std::string> Breaches(const std::vector<LevelTally>& levels) {
  std::vector<std::string> lines;
  // CheckCurve gets the whole list with an index because a rule can look back: a breach on Level 9
  // may quote Level 6.
  for (size_t i = 0; i < levels.size(); ++i)
    for (const CurveBreach& breach : CheckCurve(levels, i))
      lines.push_back("Level" + std::to_string(breach.level) + ": " + breach.rule->name + ": " + breach.figures);
  return lines;
}

// Numbers count from 1, and the reference lets a case edit its curve in place. The index is not
// checked, so the number must be one the list holds.
LevelTally& Level(std::vector<LevelTally>& levels, int number) { return levels[static_cast<size_t>(number - 1)]; }

TEST(DifficultyCurveTest, AGameThatKeepsTheCurveBreaksNoRule) {
  EXPECT_EQ(Breaches(GoodCurve()), std::vector<std::string>{});
}

TEST(DifficultyCurveTest, EachBrokenFigureIsNamedWithItsLevelAndNumbers) {
  struct Case {
    const char* what;
    std::function<void(std::vector<LevelTally>&)> breakIt;
    std::vector<std::string> expected;  // empty: still keeps the curve
  };
  const std::vector<Case> cases = {
      {"a teaching level the idle worm cannot finish",
       [](auto& l) { Level(l, 2).idle = Bot(7, 1, 20, 8.75); },
       {"Level2: every bot finishes: idle finished 7 of 8 seeds"}},
      {"an idle worm that finishes Level4 well: the rule starts at Level5",
       [](auto& l) { Level(l, 4).idle = Bot(kSeeds, 0, 20, 10); }, {}},
      {"an idle worm that still smashes most of the row on Level5",
       [](auto& l) { Level(l, 5).idle = Bot(kSeeds, 0, 9, 8); },
       {"Level5: a worm that never steers dies or smashes less than half the row: the idle worm finished with "
        "half the row or more on 8 of 8 seeds (mean 8.0 blocks)"}},
      {"an expert that dies once",
       [](auto& l) { Level(l, 8).expert = Bot(7, 1, 24, 8.75); },
       {"Level8: the expert finishes: finished 7 of 8 seeds"}},
      {"a level that drags on",
       [](auto& l) { Level(l, 6).expert = Bot(kSeeds, 0, 28, 10, 80.5); },
       {"Level6: the run to the finish line takes 40 to 75 s: the expert reaches the finish line after 80.5 s"}},
      {"mines brought in beside a house",
       [](auto& l) { Level(l, 5).figures.houses = 1; },
       {"Level5: a new kind of obstacle comes alone first: brings in mines beside houses"}},
      {"two kinds brought in together",
       [](auto& l) { Level(l, 3).figures.mines = 5; },
       {"Level3: a new kind of obstacle comes alone first: brings in crowds and mines at once"}},
      {"a casual bot that never dies on Level9: the rule starts at Level10",
       [](auto& l) { Level(l, 9).casual = Bot(kSeeds, 0, 20, 10); }, {}},
      {"a casual bot that never dies",
       [](auto& l) { Level(l, 11).casual = Bot(kSeeds, 0, 12, 9.5); },
       {"Level11: the casual bot dies on some seeds, not all: the casual bot died on 0 of 8 seeds"}},
      {"a casual bot that always dies",
       [](auto& l) { Level(l, 10).casual = Bot(0, kSeeds, 0, 0); },
       {"Level10: the casual bot dies on some seeds, not all: the casual bot died on 8 of 8 seeds"}},
      {"a casual bot that smashes as much as the expert",
       [](auto& l) { Level(l, 12).casual = Bot(6, 2, 12, 10); },
       {"Level12: the casual bot smashes less of the row than the expert: casual 10.0 blocks, expert 10.0"}},
      {"an expert margin that wobbles up within the noise",
       [](auto& l) { Level(l, 7).expert = Bot(kSeeds, 0, 27.5, 10); }, {}},
      {"an expert margin that jumps up",
       [](auto& l) { Level(l, 7).expert = Bot(kSeeds, 0, 31, 10); },
       {"Level7: the expert has less to spare than before: the expert kept 31.0 hp, 3.0 more than on Level6"}},
      {"an expert margin that only wobbles, never falls",
       [](auto& l) {
         // With Level 6 at 28, the margins run 28, 28.5, 27, 28. The rises of 0.5 and 1 are not
         // reported by themselves, unlike the jump of 3 in the case before; Level 9 is caught for
         // being no lower than Level 6.
         Level(l, 7).expert = Bot(kSeeds, 0, 28.5, 10);
         Level(l, 8).expert = Bot(kSeeds, 0, 27, 10);
         Level(l, 9).expert = Bot(kSeeds, 0, 28, 10);
       },
       {"Level9: the expert has less to spare than before: the expert kept 28.0 hp, no less than the 28.0 of Level6"}},
  };
  for (const Case& c : cases) {
    std::vector<LevelTally> levels = GoodCurve();
    c.breakIt(levels);
    // Compares the full list in order, so an extra breach on a neighbouring level fails the case
    // too.
    EXPECT_EQ(Breaches(levels), c.expected) << c.what;
  }
}

TEST(DifficultyCurveTest, LevelsThatWereNotPlayedAreLeftToTheirDataProblems) {
  std::vector<LevelTally> levels = GoodCurve();
  // Resets everything but the number to its default. The empty list expected next also covers
  // later levels that would be compared with this one, such as Level 7.
  Level(levels, 6) = LevelTally{.number = 6};
  EXPECT_EQ(Breaches(levels), std::vector<std::string>{});
}

}  // namespace
}  // namespace burrow::app
