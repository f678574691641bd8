#pragma once
// Spline geometry (Bezier segments, arc-length table, travel, projection), free of objects and transforms.
#include <vector>

#include "engine/core/Maths.h"

namespace burrow::engine {

// Handles are absolute positions in the same space as the point.
struct SplinePoint {
  Vec3 position{0.f};
  Vec3 tangent{0.f};   // in handle
  Vec3 tangent2{0.f};  // out handle
  Vec3 normal{0.f, 1.f, 0.f};
  float size = 1.f;
  Color color{};

  // Both handles on the position: the segment runs straight towards its neighbour.
  static SplinePoint FromPosition(const Vec3& position);
  friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
};

struct SplineSample {
  Vec3 position{0.f};
  Vec3 forward{0.f, 0.f, 1.f};
  Vec3 up{0.f, 1.f, 0.f};
  Vec3 right{1.f, 0.f, 0.f};
  float size = 1.f;
  Color color{};
  double percent = 0.0;

  Quat Rotation() const { return LookRotation(forward, up); }
};

class SplinePath {
 public:
  static constexpr int kMinSamplesPerSegment = 10;

  // One row of the sample table; position is in table space (see Rebuild), distance is the arc length
  // from the first sample.
  struct TableEntry {
    Vec3 position{0.f};
    double percent = 0.0;
    double distance = 0.0;
  };

  SplinePath() = default;
  explicit SplinePath(std::vector<SplinePoint> points);

  const std::vector<SplinePoint>& Points() const { return points_; }
  const SplinePoint& Point(int index) const;
  int PointCount() const { return static_cast<int>(points_.size()); }
  int SegmentCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }
  // Changing points marks the sample table stale; the next query that needs it rebuilds it with the
  // settings of the last Rebuild, reusing the table's capacity.
  void SetPoints(std::vector<SplinePoint> points);
  void SetPoint(int index, const SplinePoint& point);

  // Samples every segment at max(samplesPerSegment, kMinSamplesPerSegment) even steps of its parameter.
  // Table positions are the points taken through localToWorld, so lengths, Travel and Project work in
  // that space (world units when a component passes its transform).
  void Rebuild(int samplesPerSegment = kMinSamplesPerSegment, const Mat4& localToWorld = Mat4(1.f));

  // percent is clamped to 0..1 and spread evenly per segment: percent * SegmentCount() gives the segment
  // and its local parameter. Local space; exact on the curve (not read from the table). Never allocates.
  // No points: a default sample. One point: that point, facing +z.
  SplineSample Evaluate(double percent) const;
  Vec3 EvaluatePosition(double percent) const;

  // Sum of the chord lengths of the sample table.
  double Length() const;
  // Arc length between two fractions, whichever order they come in.
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  // The fraction reached by walking `distance` along the table from fromPercent, forwards or backwards,
  // clamped to 0..1. Never allocates once the table is built.
  double Travel(double fromPercent, float distance, bool forward = true) const;
  // Fraction of the curve point nearest to `point` (given in table space).
  double Project(const Vec3& point) const;

  const std::vector<TableEntry>& Table() const;
  int SamplesPerSegment() const { return samplesPerSegment_; }
  const Mat4& LocalToWorld() const { return localToWorld_; }

 private:
  void EnsureTable() const;
  double DistanceAt(double percent) const;
  double PercentAtDistance(double distance) const;
  // Whether the exact point at `percent` lies less than `target` from `from` (table space).
  bool ShortOf(double percent, const Vec3& from, double target) const;
  Vec3 TablePosition(double percent) const;  // the exact point, in table space
  // Segment index and local parameter of a clamped fraction; needs at least one segment.
  void Locate(double percent, int& segment, float& t) const;

  std::vector<SplinePoint> points_{};
  int samplesPerSegment_ = kMinSamplesPerSegment;
  Mat4 localToWorld_{1.f};
  bool identityTable_ = true;  // localToWorld_ is the identity
  mutable std::vector<TableEntry> table_{};
  mutable bool tableStale_ = true;
};

}  // namespace burrow::engine
