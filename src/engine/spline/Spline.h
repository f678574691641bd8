#pragma once
// A spline on an object: its points in world or in the object's local space, sampled in world units.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/spline/SplinePath.h"

namespace burrow::engine {

template <class T>
class TypeBuilder;

class Spline : public Behaviour {
 public:
  // Where the points live. Local points move with the object; world points ignore its transform.
  enum class Space { World, Local };

  static void Describe(TypeBuilder<Spline>& type);

  // The space the points are stored in.
  Space StoredSpace() const { return space_; }
  // Re-expresses the stored points so the curve stays where it is in the world.
  void SetStoredSpace(Space space);
  int SamplesPerSegment() const { return samplesPerSegment_; }
  void SetSamplesPerSegment(int samplesPerSegment);

  int PointCount() const;
  // Points read in `space`: positions and both handles as points, the normal as a direction.
  std::vector<SplinePoint> GetPoints(Space space) const;
  SplinePoint GetPoint(int index, Space space) const;
  // Writes never allocate while the point count stays the same.
  void SetPoints(const std::vector<SplinePoint>& points, Space space);
  void SetPoint(int index, const SplinePoint& point, Space space);

  // World space. percent is clamped to 0..1 and spread evenly per segment. Needs no sample table.
  SplineSample Evaluate(double percent) const;
  // World units; the sample table is brought up to date first (points or transform changed).
  double Length() const;
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  // The fraction reached by walking `distance` world units from fromPercent; clamped to 0..1.
  double Travel(double fromPercent, float distance, bool forward = true) const;
  // Fraction of the curve point nearest to a world position.
  double Project(const Vec3& worldPoint) const;
  // Rebuilds the sample table now, whether or not anything changed.
  void Rebuild();

  // The geometry in the stored space, and the matrix taking that space to world.
  const SplinePath& Path() const;
  Mat4 PathToWorld() const;
  // Rises with every change of the points (not of the transform).
  uint64_t PointsVersion() const { return pointsVersion_; }

 private:
  void SyncPath() const;
  void EnsureTable() const;
  SplinePoint Convert(const SplinePoint& point, Space from, Space to) const;

  // Stored space. The loader writes it before first use; after that, points change only through the setters.
  std::vector<SplinePoint> points_{};
  Space space_ = Space::World;
  int samplesPerSegment_ = SplinePath::kMinSamplesPerSegment;

  mutable SplinePath path_{};
  mutable bool pathSynced_ = false;  // path_ mirrors points_
  mutable bool tableBuilt_ = false;
  mutable Mat4 tableMatrix_{1.f};  // PathToWorld() the table was built with
  mutable int tableSamples_ = 0;
  uint64_t pointsVersion_ = 0;
};

}  // namespace burrow::engine
