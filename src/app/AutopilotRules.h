#pragma once
// The autopilot's reading of the track: one rule per kind of thing the worm meets. Each scores points across
// the lanes (AutopilotLanes.h); the weights say what matters more: a wall it must line up with beats a mine
// it must miss, which beats a prop it could eat.
#include <string>
#include <string_view>
#include <vector>

#include "app/AutopilotLanes.h"

namespace burrow::app {

// Props, houses and crowd characters: the head goes where it swallows the most, nearest first.
class EatRule final : public LaneRule {
 public:
  static constexpr float kRange = 20.f;  // metres ahead worth steering for
  static constexpr float kPropHalfWidth = 0.45f;
  static constexpr float kHouseHalfWidth = 1.2f;
  static constexpr float kHouseWorth = 2.f;  // a house grows the worm at once and again from its parts
  static constexpr float kPartWorth = 1.f / 15.f;
  static constexpr float kCharacterWorth = 1.f / 8.f;

  std::string_view Name() const override { return "eat"; }
  std::vector<std::string> WatchedTags() const override;
  float ScoreAt(const TrackAhead& ahead, float x) const override;
  void Candidates(const TrackAhead& ahead, std::vector<float>& out) const override;
  std::string Reason(const TrackAhead& ahead, int lane, float x) const override;
};

// Mines cost three hit points: the head keeps clear of them, and goes for the widest gap when it must pass
// between them. With `seek` set it does the opposite and runs into them (scripted deaths for tests).
class MineRule final : public LaneRule {
 public:
  static constexpr float kRange = 12.f;
  static constexpr float kReactMetres = 4.f;  // mines nearer than this count in full, twice as far hardly
  static constexpr float kBehind = 1.2f;      // a mine this far behind the head can still touch it
  static constexpr float kMineRadius = 0.45f;
  static constexpr float kMargin = 0.2f;
  static constexpr float kPenalty = 10.f;  // per mine hit: more than any handful of props is worth
  static constexpr float kNearMiss = 1.f;
  // How far across the head gets per metre run, at the slowest and the quickest.
  static constexpr float kSlowSidewaysPerMetre = 0.8f;
  static constexpr float kQuickSidewaysPerMetre = 4.f;
  static constexpr float kSeekWorth = 20.f;

  explicit MineRule(bool seek = false) : seek_(seek) {}
  std::string_view Name() const override { return seek_ ? "seek mines" : "avoid mines"; }
  std::vector<std::string> WatchedTags() const override;
  void StartRun() override {
    minesAhead_ = 0;
    noteDue_ = false;
  }
  void Prepare(const TrackAhead& ahead) override;
  float ScoreAt(const TrackAhead& ahead, float x) const override;
  void Candidates(const TrackAhead& ahead, std::vector<float>& out) const override;
  std::string Reason(const TrackAhead& ahead, int lane, float x) const override;
  std::string TakeNote() override;

  static float ClosestPass(const TrackAhead& ahead, float x, const Sighting& mine, float contact);

 private:
  bool seek_ = false;
  int minesAhead_ = 0;
  bool noteDue_ = false;
};

// A row of drill walls cannot be passed, only drilled: the head lines up with the cheapest wall whose power
// is below the worm's hit points (it comes out strongest); with none affordable, the weakest.
class DrillRule final : public LaneRule {
 public:
  static constexpr float kRange = 24.f;
  static constexpr float kBehind = 1.5f;          // the worm stops just in front of the row while drilling
  static constexpr float kRowDepth = 1.f;         // walls this close in z form one row
  static constexpr float kMatchDistance = 1.25f;  // the row drills the wall within this x of the worm
  static constexpr float kWorth = 50.f;
  static constexpr float kHoldFrom = 3.f;  // metres before the row: a wall gone from here on was drilled
  static constexpr float kClearRow = 3.f;  // metres past the row before the head may leave the hole

  std::string_view Name() const override { return "drill"; }
  std::vector<std::string> WatchedTags() const override;
  void StartRun() override {
    hasTarget_ = false;
    holding_ = false;
    note_.clear();
  }
  void Prepare(const TrackAhead& ahead) override;
  float ScoreAt(const TrackAhead& ahead, float x) const override;
  void Candidates(const TrackAhead& ahead, std::vector<float>& out) const override;
  std::string Reason(const TrackAhead& ahead, int lane, float x) const override;
  std::string TakeNote() override;

  bool HasTarget() const { return hasTarget_; }
  float TargetX() const { return targetX_; }
  float TargetPower() const { return targetPower_; }

 private:
  bool hasTarget_ = false;
  float targetX_ = 0.f;
  float targetZ_ = 0.f;
  float targetPower_ = 0.f;
  bool affordable_ = true;
  bool holding_ = false;  // drilled through: keep to the hole until the row is behind
  std::string note_ = {};
};

// A barrier splits the track: meeting its line head-on would throw the head to one side at random, so the
// worm picks its side before the wall starts. Beside the wall the steering limits keep it there by
// themselves (TrackAhead::leftLimit/rightLimit).
class BarrierRule final : public LaneRule {
 public:
  static constexpr float kRange = 12.f;
  static constexpr float kClearance = 1.3f;  // the wall keeps the head 1 m off its line
  static constexpr float kPenalty = 6.f;

  std::string_view Name() const override { return "barrier"; }
  std::vector<std::string> WatchedTags() const override;
  void StartRun() override {
    seen_ = false;
    noteDue_ = false;
  }
  void Prepare(const TrackAhead& ahead) override;
  float ScoreAt(const TrackAhead& ahead, float x) const override;
  std::string TakeNote() override;

 private:
  bool seen_ = false;
  bool noteDue_ = false;
};

// Every move across costs a little: between equal choices the head stays put instead of swinging over.
class SteadyRule final : public LaneRule {
 public:
  static constexpr float kCostPerMetre = 0.08f;

  std::string_view Name() const override { return "steady"; }
  float ScoreAt(const TrackAhead& ahead, float x) const override;
};

// The run-up to the finish takes the steering away: the worm enters it lined up with the block row.
class FinishRule final : public LaneRule {
 public:
  static constexpr float kRange = 24.f;
  static constexpr float kWorth = 3.f;
  static constexpr float kWidth = 2.f;

  std::string_view Name() const override { return "finish"; }
  std::vector<std::string> WatchedTags() const override;
  float ScoreAt(const TrackAhead& ahead, float x) const override;
  void Candidates(const TrackAhead& ahead, std::vector<float>& out) const override;
  std::string Reason(const TrackAhead& ahead, int lane, float x) const override;
};

}  // namespace burrow::app
