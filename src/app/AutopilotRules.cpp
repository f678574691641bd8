#include "app/AutopilotRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "app/Autopilot.h"
#include "app/AutopilotSight.h"
#include "game/shared/Tags.h"

namespace burrow::app {
namespace {

using game::Tags;

// Near things count fully, things at the end of `range` a quarter: the far ones can wait for a later choice.
float Nearness(float dz, float range) {
  return 1.f - 0.75f * std::clamp(dz / range, 0.f, 1.f);
}

std::string Counted(int count, const char* one, const char* many) {
  if (count == 1) return std::string("a ") + one;
  return std::to_string(count) + " " + many;
}

bool IsFree(const TrackAhead& ahead) {
  return std::isinf(ahead.leftLimit) && std::isinf(ahead.rightLimit);
}

struct Food {
  float worth = 0.f;
  float halfWidth = 0.f;
};

Food FoodOf(const std::string& tag) {
  if (tag == Tags::SpawnedEatableObstacleObject) return {1.f, EatRule::kPropHalfWidth};
  if (tag == Tags::DestructibleObstacle) return {EatRule::kHouseWorth, EatRule::kHouseHalfWidth};
  if (tag == Tags::DestructibleObstaclePart) return {EatRule::kPartWorth, EatRule::kPropHalfWidth};
  if (tag == Tags::RunningChar) return {EatRule::kCharacterWorth, EatRule::kPropHalfWidth};
  return {};
}

}  // namespace

// ---- eat ------------------------------------------------------------------------------------------

std::vector<std::string> EatRule::WatchedTags() const {
  return {Tags::SpawnedEatableObstacleObject, Tags::DestructibleObstacle, Tags::DestructibleObstaclePart,
          Tags::RunningChar};
}

float EatRule::ScoreAt(const TrackAhead& ahead, float x) const {
  float score = 0.f;
  for (const Sighting& s : ahead.sightings) {
    const Food food = FoodOf(s.tag);
    const float dz = s.z - ahead.headZ;
    if (food.worth <= 0.f || dz < 0.3f || dz > kRange) continue;
    const float contact = ahead.headRadius + food.halfWidth;
    const float d = std::fabs(x - s.x);
    // Anywhere in contact eats it; dead on leaves room for the head's sway.
    if (d < contact) score += food.worth * Nearness(dz, kRange) * (1.f - 0.3f * d / contact);
  }
  return score;
}

void EatRule::Candidates(const TrackAhead& ahead, std::vector<float>& out) const {
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (FoodOf(s.tag).worth >= 1.f && dz >= 0.3f && dz <= kRange) out.push_back(s.x);
  }
}

std::string EatRule::Reason(const TrackAhead& ahead, int /*lane*/, float x) const {
  int props = 0;
  int houses = 0;
  int parts = 0;
  int characters = 0;
  for (const Sighting& s : ahead.sightings) {
    const Food food = FoodOf(s.tag);
    const float dz = s.z - ahead.headZ;
    if (food.worth <= 0.f || dz < 0.3f || dz > kRange || std::fabs(x - s.x) >= ahead.headRadius + food.halfWidth)
      continue;
    if (s.tag == Tags::SpawnedEatableObstacleObject) ++props;
    if (s.tag == Tags::DestructibleObstacle) ++houses;
    if (s.tag == Tags::DestructibleObstaclePart) ++parts;
    if (s.tag == Tags::RunningChar) ++characters;
  }
  std::vector<std::string> meals;
  if (houses) meals.push_back(Counted(houses, "house", "houses"));
  if (props) meals.push_back(Counted(props, "prop", "props"));
  if (characters) meals.push_back(Counted(characters, "crowd character", "crowd characters"));
  if (parts && !houses) meals.push_back(Counted(parts, "house part", "house parts"));
  if (meals.empty()) return {};
  std::string reason = "to eat " + meals[0];
  for (size_t i = 1; i < meals.size(); ++i) reason += (i + 1 == meals.size() ? " and " : ", ") + meals[i];
  return reason;
}

// ---- mines ----------------------------------------------------------------------------------------

// How close the head's centre comes to the mine on its way to x: it slides across at a limited rate while it
// runs on, so it passes the mine where it has got to by then, and a sideways move next to a mine can still
// touch it.
float MineRule::ClosestPass(const TrackAhead& ahead, float x, const Sighting& mine, float contact) {
  const float dz = mine.z - ahead.headZ;
  const float from = std::max(0.f, dz - contact);
  const float to = std::max(from, dz + contact);
  constexpr int kSteps = 8;
  float closest = std::numeric_limits<float>::infinity();
  // How fast it slides depends on the drag and the speed: both a slow and a quick slide must keep clear.
  for (float perMetre : {kSlowSidewaysPerMetre, kQuickSidewaysPerMetre}) {
    for (int i = 0; i <= kSteps; ++i) {
      const float run = from + (to - from) * static_cast<float>(i) / kSteps;
      const float reach = perMetre * run;
      const float across = ahead.headX + std::clamp(x - ahead.headX, -reach, reach) - mine.x;
      const float along = dz - run;
      closest = std::min(closest, std::sqrt(across * across + along * along));
    }
  }
  return closest;
}

std::vector<std::string> MineRule::WatchedTags() const {
  return {Tags::Mine};
}

void MineRule::Prepare(const TrackAhead& ahead) {
  int count = 0;
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag == Tags::Mine && dz >= -kBehind && dz <= kRange) ++count;
  }
  if (count > 0 && minesAhead_ == 0) noteDue_ = true;
  minesAhead_ = count;
}

float MineRule::ScoreAt(const TrackAhead& ahead, float x) const {
  float score = 0.f;
  const float contact = ahead.headRadius + kMineRadius;
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag != Tags::Mine || dz < -kBehind || dz > kRange) continue;
    const float d = ClosestPass(ahead, x, s, contact);
    // The head gets across in a fraction of a second: the next few metres decide, farther mines only lean.
    const float nearness = std::clamp(1.f - (dz - kReactMetres) / kReactMetres, 0.05f, 1.f);
    if (seek_) {
      const float near = contact + 0.5f;
      if (d < near) score += kSeekWorth * nearness * (1.f - 0.5f * d / near);
      continue;
    }
    // A hit costs, the deeper the worse; a near miss only a little, so the head keeps to the widest gap.
    if (d < contact)
      score -= kPenalty * nearness * (2.f - d / contact);
    else if (d < contact + kMargin)
      score -= kNearMiss * nearness * (1.f - (d - contact) / kMargin);
  }
  return score;
}

void MineRule::Candidates(const TrackAhead& ahead, std::vector<float>& out) const {
  const float contact = ahead.headRadius + kMineRadius;
  std::vector<float> near;
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag == Tags::Mine && dz >= -kBehind && dz <= 2.f * kReactMetres) near.push_back(s.x);
  }
  std::sort(near.begin(), near.end());
  for (size_t i = 0; i < near.size(); ++i) {
    out.push_back(near[i]);
    if (seek_) continue;
    // Gaps can be narrower than the sampled points are apart: try their middles and their edges.
    if (i + 1 < near.size()) out.push_back((near[i] + near[i + 1]) * 0.5f);
    for (float side : {-1.f, 1.f}) {
      out.push_back(near[i] + side * (contact + kMargin));
      out.push_back(near[i] + side * (contact + 0.02f));
    }
  }
}

std::string MineRule::Reason(const TrackAhead& /*ahead*/, int /*lane*/, float /*x*/) const {
  return seek_ ? "to hit a mine" : "to keep clear of mines";
}

std::string MineRule::TakeNote() {
  if (!noteDue_) return {};
  noteDue_ = false;
  return seek_ ? "steering into mines" : "avoiding mines";
}

// ---- drill walls ----------------------------------------------------------------------------------

std::vector<std::string> DrillRule::WatchedTags() const {
  return {Tags::SelectWallObstacle};
}

void DrillRule::Prepare(const TrackAhead& ahead) {
  // Through the wall: its neighbours still stand beside the hole, and touching one stops the worm for good.
  if (holding_) {
    if (ahead.headZ <= targetZ_ + kClearRow) return;
    holding_ = false;
    hasTarget_ = false;
  }
  if (hasTarget_ && ahead.headZ >= targetZ_ - kHoldFrom) {
    const bool standing = std::any_of(ahead.sightings.begin(), ahead.sightings.end(), [this](const Sighting& s) {
      return s.tag == Tags::SelectWallObstacle && std::fabs(s.x - targetX_) < 0.5f &&
             std::fabs(s.z - targetZ_) < kRowDepth;
    });
    if (!standing) {
      holding_ = true;
      return;
    }
  }
  float rowZ = std::numeric_limits<float>::infinity();
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag == Tags::SelectWallObstacle && dz >= -kBehind && dz <= kRange) rowZ = std::min(rowZ, s.z);
  }
  if (std::isinf(rowZ)) {
    hasTarget_ = false;
    return;
  }
  // The cheapest wall it can afford; with none affordable the weakest. Equal powers: the one nearest the head.
  const Sighting* best = nullptr;
  bool bestAffordable = false;
  for (const Sighting& s : ahead.sightings) {
    if (s.tag != Tags::SelectWallObstacle || std::fabs(s.z - rowZ) > kRowDepth) continue;
    const bool affordable = s.value < static_cast<float>(ahead.wormHp);
    const bool better = !best || (affordable && !bestAffordable) ||
                        (affordable == bestAffordable &&
                         (s.value < best->value ||
                          (s.value == best->value && std::fabs(s.x - ahead.headX) < std::fabs(best->x - ahead.headX))));
    if (better) best = &s, bestAffordable = affordable;
  }
  const bool sameWall = hasTarget_ && std::fabs(best->x - targetX_) < 0.5f && std::fabs(best->z - targetZ_) < kRowDepth;
  hasTarget_ = true;
  targetX_ = best->x;
  targetZ_ = best->z;
  targetPower_ = best->value;
  affordable_ = bestAffordable;
  if (sameWall) return;
  const int power = static_cast<int>(std::lround(best->value));
  note_ = affordable_
              ? "drilling wall of power " + std::to_string(power) + " (hit points " + std::to_string(ahead.wormHp) + ")"
              : "no wall it can afford (hit points " + std::to_string(ahead.wormHp) +
                    "): drilling the weakest, power " + std::to_string(power);
}

float DrillRule::ScoreAt(const TrackAhead& /*ahead*/, float x) const {
  if (!hasTarget_) return 0.f;
  const float d = std::fabs(x - targetX_);
  // Within reach of the target the row drills it; dead on keeps a neighbour out of reach.
  return d < kMatchDistance - 0.05f ? kWorth * (1.f - 0.5f * d / kMatchDistance) : 0.f;
}

void DrillRule::Candidates(const TrackAhead& /*ahead*/, std::vector<float>& out) const {
  if (hasTarget_) out.push_back(targetX_);
}

std::string DrillRule::Reason(const TrackAhead& /*ahead*/, int /*lane*/, float /*x*/) const {
  return "to drill the wall of power " + std::to_string(static_cast<int>(std::lround(targetPower_)));
}

std::string DrillRule::TakeNote() {
  return std::exchange(note_, {});
}

// ---- barriers -------------------------------------------------------------------------------------

std::vector<std::string> BarrierRule::WatchedTags() const {
  return {Tags::BarrierEnter};
}

void BarrierRule::Prepare(const TrackAhead& ahead) {
  bool inSight = false;
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag == Tags::BarrierEnter && dz >= 0.f && dz <= kRange) inSight = true;
  }
  if (inSight && !seen_ && IsFree(ahead)) noteDue_ = true;
  seen_ = inSight;
}

float BarrierRule::ScoreAt(const TrackAhead& ahead, float x) const {
  if (!IsFree(ahead)) return 0.f;  // beside the wall already: the limits do the rest
  float score = 0.f;
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag != Tags::BarrierEnter || dz < 0.f || dz > kRange) continue;
    const float d = std::fabs(x - s.x);
    if (d < kClearance) score -= kPenalty * (1.5f - d / kClearance);
  }
  return score;
}

std::string BarrierRule::TakeNote() {
  if (!noteDue_) return {};
  noteDue_ = false;
  return "barrier ahead: keeping to one side of it";
}

// ---- steadiness ----------------------------------------------------------------------------------

float SteadyRule::ScoreAt(const TrackAhead& ahead, float x) const {
  return -kCostPerMetre * std::fabs(x - ahead.headX);
}

// ---- finish ---------------------------------------------------------------------------------------

std::vector<std::string> FinishRule::WatchedTags() const {
  return {SightKinds::Finish};
}

float FinishRule::ScoreAt(const TrackAhead& ahead, float x) const {
  float score = 0.f;
  for (const Sighting& s : ahead.sightings) {
    const float dz = s.z - ahead.headZ;
    if (s.tag == SightKinds::Finish && dz >= 0.f && dz <= kRange)
      score += kWorth * std::max(0.f, 1.f - std::fabs(x - s.x) / kWidth);
  }
  return score;
}

void FinishRule::Candidates(const TrackAhead& ahead, std::vector<float>& out) const {
  for (const Sighting& s : ahead.sightings)
    if (s.tag == SightKinds::Finish) out.push_back(s.x);
}

std::string FinishRule::Reason(const TrackAhead& /*ahead*/, int /*lane*/, float /*x*/) const {
  return "to line up with the finish";
}

}  // namespace burrow::app
