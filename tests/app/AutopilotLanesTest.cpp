#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AutopilotLanes.h"
#include "app/AutopilotRules.h"
#include "game/shared/Tags.h"

namespace burrow::app {
namespace {

TrackAhead Ahead(int currentLane, float centreX = 0.f) {
  TrackAhead ahead;
  ahead.bandHalfWidth = 2.8f;
  ahead.laneSpacing = 1.9f;
  ahead.centreX = centreX;
  ahead.currentLane = currentLane;
  return ahead;
}

// Scores every lane with a fixed table, to drive ChooseLane directly.
class TableRule final : public LaneRule {
 public:
  explicit TableRule(std::vector<float> scores) : scores_(std::move(scores)) {}
  std::string_view Name() const override { return "table"; }
  float Score(const TrackAhead&, int lane) const override { return scores_[static_cast<size_t>(lane + kLaneReach)]; }

 private:
  std::vector<float> scores_;
};

LaneChoice Choose(const TrackAhead& ahead, std::vector<float> scores) {
  std::vector<std::unique_ptr<LaneRule>> rules;
  rules.push_back(std::make_unique<StayOnTrackRule>(0.55f));
  rules.push_back(std::make_unique<TableRule>(std::move(scores)));
  return ChooseLane(ahead, rules);
}

TEST(AutopilotLanesTest, BestScoreWinsAndTiesKeepTheCurrentLane) {
  struct Case {
    int current;
    std::vector<float> scores;  // lanes -1, 0, +1
    int expected;
  } cases[] = {
      {0, {0.f, 0.f, 1.f}, 1},
      {1, {0.f, 0.f, 0.f}, 1},   // nothing to gain: stay
      {-1, {0.f, 1.f, 1.f}, 0},  // a tie away from the current lane prefers the centre
      {0, {kRuledOut, kRuledOut, kRuledOut}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Choose(Ahead(c.current), c.scores).lane, c.expected) << "from lane " << c.current;
  }
}

TEST(AutopilotLanesTest, LanesFollowTheBendButNeverLeaveTheSteeringBand) {
  // The centre line has swung 1.5 m right: the right lane's centre lies beyond the band, the left one inside.
  const TrackAhead ahead = Ahead(0, 1.5f);
  EXPECT_EQ(Choose(ahead, {0.f, 0.f, 5.f}).lane, 0);
  EXPECT_EQ(Choose(ahead, {5.f, 0.f, 0.f}).lane, -1);
}

TEST(AutopilotLanesTest, WeavingMovesOneLaneAtATimeAndHoldsEachLaneForAWhile) {
  WeaveRule weave(42, 1.f, 2.f);
  TrackAhead ahead = Ahead(0);
  int lane = 0;
  int changes = 0;
  double lastChange = 0.0;
  for (int step = 0; step <= 400; ++step) {
    ahead.time = step * 0.25;
    ahead.currentLane = lane;
    weave.Prepare(ahead);
    int wanted = lane;
    for (int l = -kLaneReach; l <= kLaneReach; ++l)
      if (weave.Score(ahead, l) > 0.f) wanted = l;
    if (wanted != lane) {
      EXPECT_EQ(std::abs(wanted - lane), 1) << "at " << ahead.time;
      EXPECT_GE(ahead.time - lastChange, 1.0 - 1e-9) << "at " << ahead.time;
      ASSERT_LE(std::abs(wanted), kLaneReach);
      lane = wanted;
      lastChange = ahead.time;
      ++changes;
    }
  }
  EXPECT_GE(changes, 40);  // 100 s at most 2 s a lane
}

// ---- the rules on small hand-built stretches of track ---------------------------------------------

using game::Tags;

constexpr const char* kProp = Tags::SpawnedEatableObstacleObject;

// The head at x = 0, z = 0, as the worm starts: 6 hit points, the starting head size, the real band.
TrackAhead Stretch(std::vector<Sighting> sightings, float headX = 0.f, int hp = 6) {
  TrackAhead ahead = Ahead(0);
  ahead.headX = headX;
  ahead.headRadius = 0.55f;
  ahead.wormHp = hp;
  ahead.sightings = std::move(sightings);
  return ahead;
}

// The autopilot's play rules, as it carries them.
std::vector<std::unique_ptr<LaneRule>> PlayRules() {
  std::vector<std::unique_ptr<LaneRule>> rules;
  rules.push_back(std::make_unique<StayOnTrackRule>(0.55f));
  rules.push_back(std::make_unique<DrillRule>());
  rules.push_back(std::make_unique<BarrierRule>());
  rules.push_back(std::make_unique<MineRule>());
  rules.push_back(std::make_unique<EatRule>());
  rules.push_back(std::make_unique<FinishRule>());
  rules.push_back(std::make_unique<SteadyRule>());
  return rules;
}

LaneChoice Play(const TrackAhead& ahead, std::vector<std::unique_ptr<LaneRule>>& rules) {
  for (auto& rule : rules) rule->Prepare(ahead);
  return ChooseLane(ahead, rules);
}

LaneChoice Play(const TrackAhead& ahead) {
  auto rules = PlayRules();
  return Play(ahead, rules);
}

// Sideways distance from x to the nearest mine: the head has reached x by the time it gets to the mines.
float Clearance(const TrackAhead& ahead, float x) {
  float closest = 1e9f;
  for (const Sighting& s : ahead.sightings)
    if (s.tag == Tags::Mine) closest = std::min(closest, std::fabs(x - s.x));
  return closest;
}

TEST(AutopilotRulesTest, TheHeadGoesWhereItSwallowsMostAndNearestFirst) {
  struct Case {
    const char* what;
    std::vector<Sighting> sightings;
    int lane;
    std::string reason;
  } cases[] = {
      {"one prop to the right", {{kProp, 1.9f, 6.f}}, 1, "to eat a prop"},
      {"three props left beat one right",
       {{kProp, -1.9f, 5.f}, {kProp, -1.8f, 8.f}, {kProp, -2.f, 11.f}, {kProp, 1.9f, 5.f}},
       -1,
       "to eat 3 props"},
      {"a near prop beats a far one", {{kProp, 1.9f, 3.f}, {kProp, -1.9f, 18.f}}, 1, "to eat a prop"},
      {"a house beats a prop", {{Tags::DestructibleObstacle, -1.9f, 8.f}, {kProp, 1.9f, 8.f}}, -1, "to eat a house"},
      {"a crowd of twenty beats a prop",
       [] {
         std::vector<Sighting> crowd{{kProp, 1.9f, 8.f}};
         for (int i = 0; i < 20; ++i) crowd.push_back({Tags::RunningChar, -1.9f + 0.02f * i, 6.f + 0.2f * i});
         return crowd;
       }(),
       -1, "to eat 20 crowd characters"},
      {"what is already at the head is not chased", {{kProp, 1.9f, 0.1f}}, 0, ""},
      {"beyond sight range nothing pulls", {{kProp, 1.9f, 40.f}}, 0, ""},
  };
  for (const Case& c : cases) {
    const LaneChoice choice = Play(Stretch(c.sightings));
    EXPECT_EQ(choice.lane, c.lane) << c.what;
    EXPECT_EQ(choice.reason, c.reason) << c.what;
  }
}

TEST(AutopilotRulesTest, MinesAreMissedWhenAnyGapIsWideEnoughEvenAtTheCostOfProps) {
  struct Case {
    const char* what;
    std::vector<Sighting> sightings;
    float headX;
    float headRadius;
  } cases[] = {
      {"a mine dead ahead", {{Tags::Mine, 0.f, 4.f}}, 0.f, 0.55f},
      {"props lure onto a mine",
       {{Tags::Mine, 1.9f, 4.f}, {kProp, 1.9f, 3.f}, {kProp, 1.9f, 5.f}, {kProp, 1.9f, 6.f}},
       1.9f,
       0.55f},
      // A grown head leaves a gap of a tenth of a metre, narrower than the points tried across a lane are apart.
      {"a line with narrow gaps",
       {{Tags::Mine, -2.5f, 4.f}, {Tags::Mine, 0.f, 4.f}, {Tags::Mine, 2.5f, 4.f}},
       0.f,
       0.75f},
      {"a diagonal line: round its open end",
       {{Tags::Mine, -3.f, 4.f}, {Tags::Mine, -1.5f, 5.5f}, {Tags::Mine, 0.f, 7.f}, {Tags::Mine, 1.5f, 8.5f}},
       0.f,
       0.55f},
  };
  for (const Case& c : cases) {
    TrackAhead ahead = Stretch(c.sightings, c.headX);
    ahead.headRadius = c.headRadius;
    const float x = Play(ahead).x;
    EXPECT_GE(Clearance(ahead, x), c.headRadius + MineRule::kMineRadius) << c.what << ": aimed at " << x;
  }
  // Leaving a lane for a mine is told as such, though the new lane itself offers nothing.
  EXPECT_EQ(Play(Stretch({{Tags::Mine, 0.f, 4.f}})).reason, "to keep clear of mines");
}

TEST(AutopilotRulesTest, AimingForLanesOnlyMissesTheGapsBetweenMines) {
  // Mines across the track with gaps just wide enough for the head, none of them in the middle of a lane.
  const TrackAhead ahead = Stretch({{Tags::Mine, -2.5f, 4.f}, {Tags::Mine, 0.f, 4.f}, {Tags::Mine, 2.5f, 4.f}});
  const float contact = ahead.headRadius + MineRule::kMineRadius;
  EXPECT_GE(Clearance(ahead, Play(ahead).x), contact);

  auto rules = PlayRules();
  for (auto& rule : rules) rule->Prepare(ahead);
  const LaneChoice coarse = ChooseLane(ahead, rules, true);
  EXPECT_FLOAT_EQ(coarse.x, ahead.LaneX(coarse.lane));
  EXPECT_LT(Clearance(ahead, coarse.x), contact);
}

TEST(AutopilotRulesTest, TheHeadDoesNotSlideAcrossInFrontOfAMine) {
  // A mine just ahead in the middle, the next one farther on in the head's way, a prop across: the head
  // gives way on its own side rather than crossing in front of the near mine.
  const TrackAhead ahead = Stretch({{Tags::Mine, 0.f, 1.5f}, {Tags::Mine, -1.5f, 9.f}, {kProp, 1.9f, 8.f}}, -1.3f);
  EXPECT_LE(Play(ahead).x, -1.5f + -(ahead.headRadius + MineRule::kMineRadius) + 0.01f);
}

TEST(AutopilotRulesTest, ScriptedDeathsSteerIntoTheMines) {
  std::vector<std::unique_ptr<LaneRule>> rules;
  rules.push_back(std::make_unique<StayOnTrackRule>(0.55f));
  rules.push_back(std::make_unique<MineRule>(true));
  const TrackAhead ahead = Stretch({{Tags::Mine, -1.7f, 6.f}, {kProp, 1.9f, 6.f}});
  const LaneChoice choice = Play(ahead, rules);
  EXPECT_EQ(choice.lane, -1);
  EXPECT_LT(Clearance(ahead, choice.x), ahead.headRadius + MineRule::kMineRadius);
  EXPECT_EQ(choice.reason, "to hit a mine");
  EXPECT_EQ(rules[1]->TakeNote(), "steering into mines");
  EXPECT_EQ(rules[1]->TakeNote(), "");  // told once per field
}

// A row as the level lays it out: walls 2.5 apart from x = -3.75, at z 10.
std::vector<Sighting> Row(std::vector<float> powers, float z = 10.f) {
  std::vector<Sighting> row;
  for (size_t i = 0; i < powers.size(); ++i)
    row.push_back({Tags::SelectWallObstacle, -3.75f + 2.5f * static_cast<float>(i), z, powers[i]});
  return row;
}

// The wall the row would drill with the head at x: the first standing one within reach, left to right.
float WallDrilledAt(const std::vector<Sighting>& row, float x) {
  for (const Sighting& wall : row)
    if (std::fabs(wall.x - x) <= DrillRule::kMatchDistance) return wall.value;
  return -1.f;
}

TEST(AutopilotRulesTest, TheWormLinesUpWithTheCheapestWallItCanAfford) {
  struct Case {
    std::vector<float> powers;
    int hp;
    float headX;
    float drilled;
    std::string note;
  } cases[] = {
      {{3, 7, 15, 20}, 6, 0.f, 3, "drilling wall of power 3 (hit points 6)"},  // at the very edge of the band
      {{10, 4, 6, 12}, 23, 2.f, 4, "drilling wall of power 4 (hit points 23)"},
      {{12, 6, 4, 10}, 5, 0.f, 4, "drilling wall of power 4 (hit points 5)"},
      {{5, 9, 9, 5}, 5, 0.f, 5, "no wall it can afford (hit points 5): drilling the weakest, power 5"},
      {{9, 2, 2, 9}, 8, 1.f, 2, "drilling wall of power 2 (hit points 8)"},
  };
  for (const Case& c : cases) {
    auto rules = PlayRules();
    const std::vector<Sighting> row = Row(c.powers);
    // Props on the other side do not tempt it away from the wall.
    std::vector<Sighting> seen = row;
    seen.push_back({kProp, -c.headX, 6.f});
    const LaneChoice choice = Play(Stretch(seen, c.headX, c.hp), rules);
    EXPECT_EQ(WallDrilledAt(row, choice.x), c.drilled) << c.note << ": aimed at " << choice.x;
    EXPECT_EQ(rules[1]->TakeNote(), c.note);
  }
  // Of two equal walls, the one nearer the head.
  auto rules = PlayRules();
  const LaneChoice choice = Play(Stretch(Row({9, 2, 2, 9}), 1.f, 8), rules);
  EXPECT_NEAR(choice.x, 1.25f, 0.1f);
}

TEST(AutopilotRulesTest, ThroughAWallTheHeadKeepsToTheHoleUntilTheRowIsBehind) {
  auto rules = PlayRules();
  std::vector<Sighting> row = Row({10, 4, 6, 12});
  EXPECT_NEAR(Play(Stretch(row, -1.25f, 20), rules).x, -1.25f, 0.1f);
  row.erase(row.begin() + 1);  // drilled through; its neighbours still stand
  TrackAhead ahead = Stretch(row, -1.25f, 16);
  ahead.headZ = 9.6f;
  ahead.sightings.push_back({kProp, 1.25f, 14.f});
  EXPECT_NEAR(Play(ahead, rules).x, -1.25f, 0.1f);
  ahead.headZ = 13.5f;  // past the row: free again
  EXPECT_GT(Play(ahead, rules).x, 0.5f);
}

TEST(AutopilotRulesTest, ARunThatEndsInTheHoleLeavesNothingForTheNext) {
  auto rules = PlayRules();
  std::vector<Sighting> row = Row({10, 4, 6, 12});
  Play(Stretch(row, -1.25f, 20), rules);
  row.erase(row.begin() + 1);
  TrackAhead inTheHole = Stretch(row, -1.25f, 1);
  inTheHole.headZ = 9.6f;
  Play(inTheHole, rules);

  // The next run starts at the start again, with a prop to the right.
  for (auto& rule : rules) rule->StartRun();
  EXPECT_NEAR(Play(Stretch({{kProp, 1.9f, 5.f}}, -1.25f), rules).x, 1.9f, 0.1f);
}

TEST(AutopilotRulesTest, BarriersAreMetOnOneSideAndTheirLimitsAreKept) {
  // Ahead: the head keeps off the wall's line.
  const LaneChoice before = Play(Stretch({{Tags::BarrierEnter, 0.2f, 5.f}}, 0.f));
  EXPECT_GE(std::fabs(before.x - 0.2f), BarrierRule::kClearance) << before.x;

  // Beside it, limited to the right: the left and middle lanes are out of reach, whatever lies there.
  TrackAhead beside = Stretch({{kProp, -1.9f, 5.f}, {kProp, 0.f, 5.f}}, 2.f);
  beside.leftLimit = 1.5f;
  beside.rightLimit = 4.f;
  const LaneChoice choice = Play(beside);
  EXPECT_EQ(choice.lane, 1);
  EXPECT_GE(choice.x, 1.5f);
  EXPECT_LE(choice.x, 2.8f);
}

TEST(AutopilotRulesTest, TheWormEntersTheFinishLinedUpWithIt) {
  TrackAhead ahead = Stretch({{"Finish", 0.6f, 15.f}}, -1.8f);
  ahead.currentLane = -1;
  const LaneChoice choice = Play(ahead);
  EXPECT_EQ(choice.lane, 0);
  EXPECT_NEAR(choice.x, 0.6f, 0.05f);
  EXPECT_EQ(choice.reason, "to line up with the finish");
}

}  // namespace
}  // namespace burrow::app
