/*
 * Keeps the edited points in points_ and mirrors them lazily into path_, which does the curve
 * mathematics. Edits either patch the mirror or mark it stale, and queries bring it up to date
 * before using it. Evaluate works on the stored-space geometry and takes the result to world space
 * afterwards. Length, travel and projection use a sample table built with the object's matrix, so
 * they are in world units from the start.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

namespace {

// The fourth component of 1 makes the matrix's translation count, as positions need.
Vec3 ApplyPoint(const Mat4& m, const Vec3& p) {
  return Vec3(m * Vec4(p, 1.f));
}

// The tangents are absolute handles, so they move as positions do. The normal is a direction and
// takes the rotation only, which leaves its length unchanged under scale.
SplinePoint TransformSplinePoint(const SplinePoint& point, const Mat4& m, const Quat& rotation) {
  SplinePoint out = point;
  out.position = ApplyPoint(m, point.position);
  out.tangent = ApplyPoint(m, point.tangent);
  out.tangent2 = ApplyPoint(m, point.tangent2);
  out.normal = rotation * point.normal;
  return out;
}

}  // namespace

void Spline::Describe(TypeBuilder<Spline>& type) {
  // The sample table holds samplesPerSegment rows for every segment.
  type.Field("points", &Spline::points_, "position, tangent, tangent2 (absolute handles), normal, size, color",
             Entries(5000))
      .Field("space", &Spline::space_, "World or Local: the space the points are given in")
      .Field("samplesPerSegment", &Spline::samplesPerSegment_, "sample table rows per segment, at least 10", AtMost(200));
}

// For an unrotated, unscaled object at x = 10, a world point at x = 12 is stored as local x = 2,
// and PathToWorld brings it back to 12.
void Spline::SetStoredSpace(Space space) {
  if (space == space_) return;
  SyncPath();
  for (SplinePoint& point : points_) point = Convert(point, space_, space);
  space_ = space;
  pathSynced_ = false;
  ++pointsVersion_;
}

void Spline::SetSamplesPerSegment(int samplesPerSegment) {
  // No rebuild happens here: EnsureTable compares this count with the one the table was built
  // with.
  samplesPerSegment_ = std::max(samplesPerSegment, SplinePath::kMinSamplesPerSegment);
}

int Spline::PointCount() const {
  return static_cast<int>(points_.size());
}

std::vector<SplinePoint> Spline::GetPoints(Space space) const {
  std::vector<SplinePoint> out;
  out.reserve(points_.size());
  for (const SplinePoint& point : points_) out.push_back(Convert(point, space_, space));
  return out;
}

SplinePoint Spline::GetPoint(int index, Space space) const {
  assert(index >= 0 && index < PointCount() && "spline point index out of range");
  return Convert(points_[static_cast<size_t>(index)], space_, space);
}

void Spline::SetPoints(const std::vector<SplinePoint>& points, Space space) {
  bool sameCount = points.size() == points_.size();
  points_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) points_[i] = Convert(points[i], space, space_);
  // With an equal count the mirror is patched point by point. Otherwise it is left stale, and the
  // next query copies the whole list once.
  if (sameCount && pathSynced_) {
    for (size_t i = 0; i < points_.size(); ++i) path_.SetPoint(static_cast<int>(i), points_[i]);
  } else {
    pathSynced_ = false;
  }
  ++pointsVersion_;
}

void Spline::SetPoint(int index, const SplinePoint& point, Space space) {
  assert(index >= 0 && index < PointCount() && "spline point index out of range");
  // An earlier SetPoints may have left path_ with another point count, so it must be synced before
  // one of its points is replaced by index.
  SyncPath();
  SplinePoint stored = Convert(point, space, space_);
  points_[static_cast<size_t>(index)] = stored;
  path_.SetPoint(index, stored);
  ++pointsVersion_;
}

SplineSample Spline::Evaluate(double percent) const {
  SplineSample sample = Path().Evaluate(percent);
  if (space_ == Space::World) return sample;

  const Mat4& m = GetTransform().LocalToWorld();
  // The 3x3 part drops the translation, which must not shift directions.
  glm::mat3 linear(m);
  sample.position = ApplyPoint(m, sample.position);
  sample.forward = glm::normalize(linear * sample.forward);
  Vec3 up = linear * sample.up;
  // Uneven scale can tilt up towards forward, so its forward part is removed. With forward along
  // (2, 1, 0), an up of (-2, 1, 0) becomes (-0.8, 1.6, 0), which is perpendicular again.
  up -= sample.forward * glm::dot(up, sample.forward);
  sample.up = glm::normalize(up);
  sample.right = glm::cross(sample.up, sample.forward);
  return sample;
}

double Spline::Length() const {
  EnsureTable();
  return path_.Length();
}

double Spline::CalculateLength(double from, double to) const {
  EnsureTable();
  return path_.CalculateLength(from, to);
}

double Spline::Travel(double fromPercent, float distance, bool forward) const {
  EnsureTable();
  return path_.Travel(fromPercent, distance, forward);
}

double Spline::Project(const Vec3& worldPoint) const {
  EnsureTable();
  return path_.Project(worldPoint);
}

void Spline::Rebuild() {
  SyncPath();
  // Matrix and sample count are recorded so that the next EnsureTable finds the table current and
  // does not build it twice.
  tableMatrix_ = PathToWorld();
  tableSamples_ = samplesPerSegment_;
  path_.Rebuild(samplesPerSegment_, tableMatrix_);
  tableBuilt_ = true;
}

const SplinePath& Spline::Path() const {
  SyncPath();
  return path_;
}

Mat4 Spline::PathToWorld() const {
  // World points give the identity, so moving the object never makes their table out of date.
  return space_ == Space::Local ? GetTransform().LocalToWorld() : Mat4(1.f);
}

void Spline::SyncPath() const {
  if (pathSynced_) return;
  path_.SetPoints(points_);
  pathSynced_ = true;
}

// Point edits restale the path's table by themselves (it keeps the last matrix); only a moved object
// or new sampling needs a rebuild from here. The matrix check is what keeps a spline on a running
// object correct without rebuilding one that stands still.
void Spline::EnsureTable() const {
  // Comes before the early return, because a current matrix and sample count say nothing about
  // whether path_ has the latest points.
  SyncPath();
  Mat4 matrix = PathToWorld();
  if (tableBuilt_ && tableSamples_ == samplesPerSegment_ && matrix == tableMatrix_) return;
  tableMatrix_ = matrix;
  tableSamples_ = samplesPerSegment_;
  path_.Rebuild(samplesPerSegment_, matrix);
  tableBuilt_ = true;
}

SplinePoint Spline::Convert(const SplinePoint& point, Space from, Space to) const {
  if (from == to) return point;
  const Transform& transform = GetTransform();
  if (from == Space::Local) return TransformSplinePoint(point, transform.LocalToWorld(), transform.Rotation());
  return TransformSplinePoint(point, transform.WorldToLocal(), glm::inverse(transform.Rotation()));
}

}  // namespace burrow::engine
