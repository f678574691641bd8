#pragma once
// How the autopilot picks a lane: each rule scores every candidate lane from what lies ahead on the track, and
// the best total wins. New kinds of choice (eat props, avoid mines, pick the weakest drill wall) are new rules
// that watch the tags they care about; nothing else changes.
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace burrow::app {

// The lanes are -kLaneReach .. +kLaneReach around the track's centre line.
inline constexpr int kLaneReach = 1;
inline constexpr float kRuledOut = -std::numeric_limits<float>::infinity();

// An object with a watched tag in front of the head, in world coordinates.
struct Sighting {
  std::string tag = {};
  float x = 0.f;
  float z = 0.f;
};

// What the autopilot knows when it chooses.
struct TrackAhead {
  double time = 0.0;        // game seconds
  float headX = 0.f;        // world x of the worm's head
  float headZ = 0.f;
  float centreX = 0.f;      // the track's centre line at the look-ahead distance
  float bandHalfWidth = 0.f;  // the head's steering band: world x within +-this
  float laneSpacing = 0.f;
  int currentLane = 0;
  std::vector<Sighting> sightings = {};  // objects carrying a tag some rule watches

  float LaneX(int lane) const { return centreX + static_cast<float>(lane) * laneSpacing; }
};

class LaneRule {
 public:
  virtual ~LaneRule() = default;
  virtual std::string_view Name() const = 0;
  // Tags whose objects this rule wants to see in TrackAhead::sightings.
  virtual std::vector<std::string> WatchedTags() const { return {}; }
  // Called once per choice, before the lanes are scored.
  virtual void Prepare(const TrackAhead& /*ahead*/) {}
  // Added to the lane's total; kRuledOut takes the lane out of the choice.
  virtual float Score(const TrackAhead& ahead, int lane) const = 0;
};

// Lanes whose centre the head cannot reach, or that would put the worm's flank over the track edge.
class StayOnTrackRule final : public LaneRule {
 public:
  explicit StayOnTrackRule(float bodyHalfWidth) : bodyHalfWidth_(bodyHalfWidth) {}
  std::string_view Name() const override { return "stay on track"; }
  float Score(const TrackAhead& ahead, int lane) const override;

 private:
  float bodyHalfWidth_ = 0.f;
};

// Holds a lane for a while, then wants another one: keeps the worm moving across the track.
class WeaveRule final : public LaneRule {
 public:
  WeaveRule(uint64_t seed, float minHoldSeconds, float maxHoldSeconds);
  std::string_view Name() const override { return "weave"; }
  void Prepare(const TrackAhead& ahead) override;
  float Score(const TrackAhead& ahead, int lane) const override;

 private:
  std::mt19937_64 random_;
  float minHold_ = 0.f;
  float maxHold_ = 0.f;
  double switchAt_ = -1.0;
  int wanted_ = 0;
};

struct LaneChoice {
  int lane = 0;
  std::string_view reason = {};  // the rule that tipped it; empty when the lane was kept
};

// The best-scoring lane; ties keep the current lane, then prefer the centre. Every lane ruled out keeps the
// current one.
LaneChoice ChooseLane(const TrackAhead& ahead, const std::vector<std::unique_ptr<LaneRule>>& rules);

}  // namespace burrow::app
