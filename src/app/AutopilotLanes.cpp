#include "app/AutopilotLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace burrow::app {

float StayOnTrackRule::Score(const TrackAhead& ahead, int lane) const {
  const float x = ahead.LaneX(lane);
  const float reach = ahead.bandHalfWidth - bodyHalfWidth_ * 0.25f;
  return std::fabs(x) <= reach ? 0.f : kRuledOut;
}

WeaveRule::WeaveRule(uint64_t seed, float minHoldSeconds, float maxHoldSeconds)
    : random_(seed), minHold_(minHoldSeconds), maxHold_(std::max(minHoldSeconds, maxHoldSeconds)) {}

void WeaveRule::Prepare(const TrackAhead& ahead) {
  if (switchAt_ < 0.0) {
    wanted_ = ahead.currentLane;
    switchAt_ = ahead.time + minHold_;
  }
  if (ahead.time < switchAt_) return;
  // One lane across, or both ways from the centre: never a jump over the middle lane.
  const int step = std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? -1 : 1;
  int next = ahead.currentLane + step;
  if (std::abs(next) > kLaneReach) next = ahead.currentLane - step;
  wanted_ = next;
  switchAt_ = ahead.time + std::uniform_real_distribution<double>(minHold_, maxHold_)(random_);
}

float WeaveRule::Score(const TrackAhead& /*ahead*/, int lane) const { return lane == wanted_ ? 1.f : 0.f; }

LaneChoice ChooseLane(const TrackAhead& ahead, const std::vector<std::unique_ptr<LaneRule>>& rules) {
  LaneChoice best{ahead.currentLane, {}};
  float bestScore = kRuledOut;
  for (int lane = -kLaneReach; lane <= kLaneReach; ++lane) {
    float total = 0.f;
    std::string_view leader = {};
    float leaderScore = 0.f;
    for (const auto& rule : rules) {
      const float score = rule->Score(ahead, lane);
      total += score;
      if (score > leaderScore) leaderScore = score, leader = rule->Name();
    }
    if (total == kRuledOut) continue;
    const bool better = total > bestScore ||
                        (total == bestScore && lane != best.lane &&
                         (lane == ahead.currentLane ||
                          (best.lane != ahead.currentLane && std::abs(lane) < std::abs(best.lane))));
    if (better) {
      bestScore = total;
      best = {lane, lane == ahead.currentLane ? std::string_view{} : leader};
    }
  }
  return best;
}

}  // namespace burrow::app
