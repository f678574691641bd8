#pragma once
// How the autopilot picks where to go: the track ahead is split into three lanes, and within each lane a few
// points across it are tried. Every rule scores lanes as a whole (stay on the track, weave) and/or single
// points (a prop to eat, the gap between two mines, the middle of a drill wall); a lane is worth its lane
// scores plus its best point, and that point is where the head is steered. Kinds of choice are rules that
// watch the tags they care about (AutopilotRules.h); nothing else changes.
#include <array>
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
// Points tried across one lane, edges included.
inline constexpr int kPointsPerLane = 9;
inline constexpr float kRuledOut = -std::numeric_limits<float>::infinity();

// An object with a watched tag (or kind, AutopilotSight.h) in front of the head, in world coordinates.
struct Sighting {
  std::string tag = {};
  float x = 0.f;
  float z = 0.f;
  float value = 0.f;  // what the kind carries: a drill wall's power left
};

// What the autopilot knows when it chooses.
struct TrackAhead {
  double time = 0.0;  // game seconds
  float headX = 0.f;  // world x of the worm's head
  float headZ = 0.f;
  float headRadius = 0.55f;  // the head's contact sphere
  int wormHp = 6;
  float centreX = 0.f;        // the track's centre line at the look-ahead distance
  float bandHalfWidth = 0.f;  // the head's steering band: world x within +-this
  // A barrier's limits while the worm runs beside it (world x); infinite when free.
  float leftLimit = -std::numeric_limits<float>::infinity();
  float rightLimit = std::numeric_limits<float>::infinity();
  float laneSpacing = 0.f;
  int currentLane = 0;
  std::vector<Sighting> sightings = {};  // objects carrying a tag some rule watches

  float LaneX(int lane) const { return centreX + static_cast<float>(lane) * laneSpacing; }
  // Where the head can go now: the band, narrowed by a barrier's limits (or the limits alone when they lie
  // outside the band, as the game then holds the head there).
  float ReachLeft() const;
  float ReachRight() const;
  // The points tried across `lane`, inside the reach (the lane's centre, brought into reach, when the lane
  // lies outside it); returns how many.
  int LanePoints(int lane, std::array<float, kPointsPerLane>& out) const;
};

class LaneRule {
 public:
  virtual ~LaneRule() = default;
  virtual std::string_view Name() const = 0;
  // Tags whose objects this rule wants to see in TrackAhead::sightings.
  virtual std::vector<std::string> WatchedTags() const { return {}; }
  // A new run begins (the autopilot outlives scene reloads): forget what the last one left.
  virtual void StartRun() {}
  // Called once per choice, before the lanes are scored.
  virtual void Prepare(const TrackAhead& /*ahead*/) {}
  // Added to the lane's total; kRuledOut takes the lane out of the choice.
  virtual float Score(const TrackAhead& /*ahead*/, int /*lane*/) const { return 0.f; }
  // Added to the score of one point (world x) of a lane; the best point of a lane counts for it.
  virtual float ScoreAt(const TrackAhead& /*ahead*/, float /*x*/) const { return 0.f; }
  // Points worth trying besides the evenly spaced ones (world x): a prop's line, the middle of a gap between
  // mines. Appended to `out`; those inside a lane are tried there.
  virtual void Candidates(const TrackAhead& /*ahead*/, std::vector<float>& /*out*/) const {}
  // Why the head goes to `x` in `lane`, for the log ("to eat 3 props"); empty: the rule's name serves.
  virtual std::string Reason(const TrackAhead& /*ahead*/, int /*lane*/, float /*x*/) const { return {}; }
  // Something worth telling once, noticed in Prepare ("avoiding mines"); empty when nothing new.
  virtual std::string TakeNote() { return {}; }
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

// Holds a lane for a while, then wants another one: keeps the worm moving across an empty track. `weight`
// is what wanting a lane is worth, kept small beside things to eat or avoid.
class WeaveRule final : public LaneRule {
 public:
  WeaveRule(uint64_t seed, float minHoldSeconds, float maxHoldSeconds, float weight = 1.f);
  std::string_view Name() const override { return "weave"; }
  void Prepare(const TrackAhead& ahead) override;
  float Score(const TrackAhead& ahead, int lane) const override;

 private:
  std::mt19937_64 random_;
  float minHold_ = 0.f;
  float maxHold_ = 0.f;
  float weight_ = 1.f;
  double switchAt_ = -1.0;
  int wanted_ = 0;
};

struct LaneChoice {
  int lane = 0;
  float x = 0.f;            // where in the lane to put the head
  std::string reason = {};  // from the rule that tipped it; empty when the lane was kept
};

// The best-scoring lane and its best point; ties keep the current lane, then prefer the centre, and within a
// lane prefer the point nearest the lane's centre. Every lane ruled out keeps the current one. With
// `lanesOnly` each lane is tried at its centre (brought into reach) and nowhere else.
LaneChoice ChooseLane(const TrackAhead& ahead, const std::vector<std::unique_ptr<LaneRule>>& rules,
                      bool lanesOnly = false);

}  // namespace burrow::app
