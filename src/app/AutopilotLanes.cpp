/*
 * Picks the lane, and the x inside it, that the head should steer for. ChooseLane gathers the
 * rules' candidate points once, then has ScoreLane total the lanes from left to right: lane scores
 * first, then point scores over the spots from LanePoints and the candidates between them. When
 * the winner is not the current lane, ReasonFor finds the rule that gained most by the move.
 * Nothing here calls LaneRule::Prepare, so the caller must do that before ChooseLane, or a rule
 * with state such as WeaveRule scores from its previous choice.
 */
#include "app/AutopilotLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace burrow::app {

float TrackAhead::ReachLeft() const {
  // With limits 3 to 5 and a band of 2 the overlap is empty (3 > 2), so the limits come back
  // instead: 3 here, 5 from ReachRight. Both methods must test the same overlap, or their ends
  // would not match.
  const float band = std::max(leftLimit, -bandHalfWidth);
  return band <= std::min(rightLimit, bandHalfWidth) ? band : leftLimit;
}

float TrackAhead::ReachRight() const {
  const float band = std::min(rightLimit, bandHalfWidth);
  return std::max(leftLimit, -bandHalfWidth) <= band ? band : rightLimit;
}

int TrackAhead::LanePoints(int lane, std::array<float, kPointsPerLane>& out) const {
  const float left = ReachLeft();
  const float right = ReachRight();
  // With centre 0, spacing 2 and a reach of +-2.5, lane 1 runs from 1 to 2.5 and its nine points
  // lie 0.1875 apart.
  const float from = std::max(LaneX(lane) - laneSpacing * 0.5f, left);
  const float to = std::min(LaneX(lane) + laneSpacing * 0.5f, right);
  if (!(from <= to)) {
    // The bounds are sorted because std::clamp requires low <= high, which crossed limits would
    // break.
    out[0] = std::clamp(LaneX(lane), std::min(left, right), std::max(left, right));
    return 1;
  }
  for (int i = 0; i < kPointsPerLane; ++i)
    out[static_cast<size_t>(i)] = from + (to - from) * static_cast<float>(i) / static_cast<float>(kPointsPerLane - 1);
  return kPointsPerLane;
}

float StayOnTrackRule::Score(const TrackAhead& ahead, int lane) const {
  const float x = ahead.LaneX(lane);
  // The margin loosens the reach test but tightens the band test. With a half width of 0.8 and a
  // band of 2, a centre at 1.7 passes and one at 1.9 is ruled out.
  const float margin = bodyHalfWidth_ * 0.25f;
  return x >= ahead.ReachLeft() - margin && x <= ahead.ReachRight() + margin &&
                 std::fabs(x) <= ahead.bandHalfWidth - margin
             ? 0.f
             : kRuledOut;
}

// Raising the maximum to at least the minimum keeps the range valid for the uniform distribution
// in Prepare.
WeaveRule::WeaveRule(uint64_t seed, float minHoldSeconds, float maxHoldSeconds, float weight)
    : random_(seed), minHold_(minHoldSeconds), maxHold_(std::max(minHoldSeconds, maxHoldSeconds)), weight_(weight) {}

void WeaveRule::Prepare(const TrackAhead& ahead) {
  // A negative switchAt_ marks the first call, which holds the current lane for the minimum time.
  if (switchAt_ < 0.0) {
    wanted_ = ahead.currentLane;
    switchAt_ = ahead.time + minHold_;
  }
  if (ahead.time < switchAt_) return;
  // One lane across, or both ways from the centre: never a jump over the middle lane.
  const int step = std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? -1 : 1;
  int next = ahead.currentLane + step;
  // From lane 1 a step of +1 would give 2, so it turns back to 0.
  if (std::abs(next) > kLaneReach) next = ahead.currentLane - step;
  wanted_ = next;
  switchAt_ = ahead.time + std::uniform_real_distribution<double>(minHold_, maxHold_)(random_);
}

float WeaveRule::Score(const TrackAhead& /*ahead*/, int lane) const {
  return lane == wanted_ ? weight_ : 0.f;
}

namespace {

struct LaneBest {
  float total = kRuledOut;
  float x = 0.f;
};

float CentreInReach(const TrackAhead& ahead, int lane) {
  return std::clamp(ahead.LaneX(lane), std::min(ahead.ReachLeft(), ahead.ReachRight()),
                    std::max(ahead.ReachLeft(), ahead.ReachRight()));
}

LaneBest ScoreLane(const TrackAhead& ahead, const std::vector<std::unique_ptr<LaneRule>>& rules, int lane,
                   const std::vector<float>& candidates, bool lanesOnly) {
  float laneTotal = 0.f;
  for (const auto& rule : rules) laneTotal += rule->Score(ahead, lane);
  // One kRuledOut is enough: minus infinity plus finite scores stays minus infinity.
  if (laneTotal == kRuledOut) return {};

  std::array<float, kPointsPerLane> points{};
  int count = 1;
  if (lanesOnly) points[0] = CentreInReach(ahead, lane);
  else count = ahead.LanePoints(lane, points);
  const float centre = ahead.LaneX(lane);
  const float from = points[0];
  const float to = points[static_cast<size_t>(count - 1)];
  LaneBest best{kRuledOut, points[0]};
  auto tryPoint = [&](float x) {
    float total = laneTotal;
    for (const auto& rule : rules) total += rule->ScoreAt(ahead, x);
    if (total > best.total || (total == best.total && std::fabs(x - centre) < std::fabs(best.x - centre)))
      best = {total, x};
  };
  for (int i = 0; i < count; ++i) tryPoint(points[static_cast<size_t>(i)]);
  // The end points were tried above, hence the strict comparison; a lane with a single point has
  // from == to and takes no candidates.
  if (!lanesOnly)
    for (float x : candidates)
      if (x > from && x < to) tryPoint(x);
  return best;
}

// The rule that gains most by the move from the current lane's best point to the chosen one, in its own words:
// a lane left for a mine is told as the mine's doing even though the new lane scores nothing.
std::string ReasonFor(const TrackAhead& ahead, const std::vector<std::unique_ptr<LaneRule>>& rules, int lane, float x,
                      float currentX) {
  const LaneRule* leader = nullptr;
  float leaderGain = 0.f;
  for (const auto& rule : rules) {
    const float before = rule->Score(ahead, ahead.currentLane) + rule->ScoreAt(ahead, currentX);
    const float after = rule->Score(ahead, lane) + rule->ScoreAt(ahead, x);
    // Subtracting minus infinity would give infinity or NaN, so leaving a ruled-out lane counts as
    // the largest finite gain.
    const float gain = before == kRuledOut ? std::numeric_limits<float>::max() : after - before;
    if (gain > leaderGain) leaderGain = gain, leader = rule.get();
  }
  if (!leader) return {};
  std::string reason = leader->Reason(ahead, lane, x);
  return reason.empty() ? std::string(leader->Name()) : reason;
}

}  // namespace

LaneChoice ChooseLane(const TrackAhead& ahead, const std::vector<std::unique_ptr<LaneRule>>& rules, bool lanesOnly) {
  LaneChoice best{ahead.currentLane, CentreInReach(ahead, ahead.currentLane), {}};
  float bestScore = kRuledOut;
  std::vector<float> candidates;
  if (!lanesOnly)
    for (const auto& rule : rules) rule->Candidates(ahead, candidates);
  float currentX = best.x;
  for (int lane = -kLaneReach; lane <= kLaneReach; ++lane) {
    const LaneBest scored = ScoreLane(ahead, rules, lane, candidates, lanesOnly);
    if (lane == ahead.currentLane && scored.total != kRuledOut) currentX = scored.x;
    if (scored.total == kRuledOut) continue;
    // If all three lanes tie while the worm is in lane 1, -1 is taken first, 0 replaces it as
    // nearer the centre, and 1 replaces that as the current lane.
    const bool better =
        scored.total > bestScore ||
        (scored.total == bestScore && lane != best.lane &&
         (lane == ahead.currentLane || (best.lane != ahead.currentLane && std::abs(lane) < std::abs(best.lane))));
    if (better) {
      bestScore = scored.total;
      best.lane = lane;
      best.x = scored.x;
    }
  }
  // This waits for the whole loop, since the current lane may be scored after the winner and
  // currentX is only settled then.
  if (best.lane != ahead.currentLane) best.reason = ReasonFor(ahead, rules, best.lane, best.x, currentX);
  return best;
}

}  // namespace burrow::app
