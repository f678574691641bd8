#include "app/AutopilotLanes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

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

}  // namespace
}  // namespace burrow::app
