#include "engine/spline/SplinePath.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

namespace burrow::engine {

namespace {

constexpr float kTinySq = 1e-12f;
// Halvings of a table row when turning a distance into a fraction: the row's span over a million.
constexpr int kBisections = 20;
static_assert(kBisections % 2 == 0, "PercentAtDistance halves twice a round");

double ClampPercent(double percent) {
  if (!(percent > 0.0)) return 0.0;  // NaN reads as the start
  return percent < 1.0 ? percent : 1.0;
}

Vec3 BezierPosition(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  float s = 1.f - t;
  return s * s * s * p0 + 3.f * s * s * t * p1 + 3.f * s * t * t * p2 + t * t * t * p3;
}

Vec3 BezierDerivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  float s = 1.f - t;
  return 3.f * s * s * (p1 - p0) + 6.f * s * t * (p2 - p1) + 3.f * t * t * (p3 - p2);
}

bool IsZero(const Vec3& v) { return glm::dot(v, v) < kTinySq; }

// Segment index and local parameter of a fraction, for a path of `segments` >= 1.
void LocateOn(int segments, double percent, int& segment, float& t) {
  double x = ClampPercent(percent) * segments;
  // x is never negative, so truncation is the floor, and cheaper.
  double whole = static_cast<double>(static_cast<int64_t>(x));
  if (whole >= segments) {
    segment = segments - 1;
    t = 1.f;
    return;
  }
  segment = static_cast<int>(whole);
  t = static_cast<float>(x - whole);
}

// Chord tests on one segment, three points at a time, one vector lane each. Every lane does the float
// operations of BezierPosition, the table transform and glm::length in the same order, so each answer is bit
// for bit that of SplinePath::ShortOf; the x86-64 build has no fused multiply-add to fold them differently.
class ChordLanes {
 public:
  using Lanes = float __attribute__((vector_size(16)));

  ChordLanes(const SplinePoint& a, const SplinePoint& b, const Mat4* localToWorld, const Vec3& from)
      : p0x_(Splat(a.position.x)), p0y_(Splat(a.position.y)), p0z_(Splat(a.position.z)),
        p1x_(Splat(a.tangent2.x)), p1y_(Splat(a.tangent2.y)), p1z_(Splat(a.tangent2.z)),
        p2x_(Splat(b.tangent.x)), p2y_(Splat(b.tangent.y)), p2z_(Splat(b.tangent.z)),
        p3x_(Splat(b.position.x)), p3y_(Splat(b.position.y)), p3z_(Splat(b.position.z)),
        localToWorld_(localToWorld), from_(from) {}

  // Whether each of the three points at parameters t lies less than `target` from `from`.
  std::array<bool, 3> ShortOf(const std::array<float, 3>& ts, double target) const {
    const Lanes t = {ts[0], ts[1], ts[2], 0.f};
    const Lanes s = 1.f - t;
    const Lanes w0 = s * s * s;
    const Lanes w1 = 3.f * s * s * t;
    const Lanes w2 = 3.f * s * t * t;
    const Lanes w3 = t * t * t;
    Lanes x = w0 * p0x_ + w1 * p1x_ + w2 * p2x_ + w3 * p3x_;
    Lanes y = w0 * p0y_ + w1 * p1y_ + w2 * p2y_ + w3 * p3y_;
    Lanes z = w0 * p0z_ + w1 * p1z_ + w2 * p2z_ + w3 * p3z_;
    if (localToWorld_) {
      // glm's matrix times (x, y, z, 1): the first two columns, the last two, then their sum
      const Mat4& m = *localToWorld_;
      const Lanes wx = (m[0].x * x + m[1].x * y) + (m[2].x * z + m[3].x * 1.f);
      const Lanes wy = (m[0].y * x + m[1].y * y) + (m[2].y * z + m[3].y * 1.f);
      const Lanes wz = (m[0].z * x + m[1].z * y) + (m[2].z * z + m[3].z * 1.f);
      x = wx;
      y = wy;
      z = wz;
    }
    const Lanes dx = x - from_.x;
    const Lanes dy = y - from_.y;
    const Lanes dz = z - from_.z;
    const Lanes length = Sqrt(dx * dx + dy * dy + dz * dz);
    return {static_cast<double>(length[0]) < target, static_cast<double>(length[1]) < target,
            static_cast<double>(length[2]) < target};
  }

 private:
  static Lanes Splat(float v) { return Lanes{v, v, v, v}; }
  // Correctly rounded like std::sqrt, lane by lane.
  static Lanes Sqrt(Lanes v) {
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
  }

  Lanes p0x_, p0y_, p0z_, p1x_, p1y_, p1z_, p2x_, p2y_, p2z_, p3x_, p3y_, p3z_;
  const Mat4* localToWorld_;  // none: the table is in the points' own space
  Vec3 from_;
};

// Up is the normal with its part along forward removed. A normal along the curve falls back to world
// up, and on a vertical curve to the up an object pitched onto it would have.
void BuildFrame(const Vec3& forward, const Vec3& normal, Vec3& up, Vec3& right) {
  up = normal - forward * glm::dot(normal, forward);
  if (IsZero(up)) up = Up() - forward * forward.y;
  if (IsZero(up)) up = Vec3(0.f, 0.f, forward.y > 0.f ? -1.f : 1.f);
  up = glm::normalize(up);
  right = glm::cross(up, forward);
}

}  // namespace

SplinePoint SplinePoint::FromPosition(const Vec3& position) {
  SplinePoint point;
  point.position = position;
  point.tangent = position;
  point.tangent2 = position;
  return point;
}

SplinePath::SplinePath(std::vector<SplinePoint> points) : points_(std::move(points)) {}

const SplinePoint& SplinePath::Point(int index) const {
  assert(index >= 0 && index < PointCount() && "spline point index out of range");
  return points_[static_cast<size_t>(index)];
}

void SplinePath::SetPoints(std::vector<SplinePoint> points) {
  points_ = std::move(points);
  tableStale_ = true;
}

void SplinePath::SetPoint(int index, const SplinePoint& point) {
  assert(index >= 0 && index < PointCount() && "spline point index out of range");
  points_[static_cast<size_t>(index)] = point;
  tableStale_ = true;
}

void SplinePath::Rebuild(int samplesPerSegment, const Mat4& localToWorld) {
  samplesPerSegment_ = std::max(samplesPerSegment, kMinSamplesPerSegment);
  localToWorld_ = localToWorld;
  identityTable_ = localToWorld == Mat4(1.f);
  tableStale_ = true;
  EnsureTable();
}

void SplinePath::EnsureTable() const {
  if (!tableStale_) return;
  tableStale_ = false;
  table_.clear();
  int segments = SegmentCount();
  if (segments == 0) return;

  int steps = segments * samplesPerSegment_;
  table_.reserve(static_cast<size_t>(steps) + 1);
  double distance = 0.0;
  for (int k = 0; k <= steps; ++k) {
    int segment = std::min(k / samplesPerSegment_, segments - 1);
    float t = static_cast<float>(k - segment * samplesPerSegment_) / static_cast<float>(samplesPerSegment_);
    const SplinePoint& a = points_[static_cast<size_t>(segment)];
    const SplinePoint& b = points_[static_cast<size_t>(segment) + 1];
    Vec3 local = BezierPosition(a.position, a.tangent2, b.tangent, b.position, t);
    Vec3 position = Vec3(localToWorld_ * Vec4(local, 1.f));
    if (!table_.empty()) distance += glm::length(position - table_.back().position);
    table_.push_back({position, static_cast<double>(k) / steps, distance});
  }
}

const std::vector<SplinePath::TableEntry>& SplinePath::Table() const {
  EnsureTable();
  return table_;
}

void SplinePath::Locate(double percent, int& segment, float& t) const {
  LocateOn(SegmentCount(), percent, segment, t);
}

Vec3 SplinePath::EvaluatePosition(double percent) const {
  if (points_.empty()) return Vec3(0.f);
  if (points_.size() == 1) return points_.front().position;
  int segment = 0;
  float t = 0.f;
  Locate(percent, segment, t);
  const SplinePoint& a = points_[static_cast<size_t>(segment)];
  const SplinePoint& b = points_[static_cast<size_t>(segment) + 1];
  return BezierPosition(a.position, a.tangent2, b.tangent, b.position, t);
}

SplineSample SplinePath::Evaluate(double percent) const {
  SplineSample sample;
  sample.percent = ClampPercent(percent);
  if (points_.empty()) return sample;
  if (points_.size() == 1) {
    const SplinePoint& only = points_.front();
    sample.position = only.position;
    sample.size = only.size;
    sample.color = only.color;
    BuildFrame(sample.forward, only.normal, sample.up, sample.right);
    return sample;
  }

  int segment = 0;
  float t = 0.f;
  Locate(percent, segment, t);
  const SplinePoint& a = points_[static_cast<size_t>(segment)];
  const SplinePoint& b = points_[static_cast<size_t>(segment) + 1];
  const Vec3& p0 = a.position;
  const Vec3& p1 = a.tangent2;
  const Vec3& p2 = b.tangent;
  const Vec3& p3 = b.position;
  sample.position = BezierPosition(p0, p1, p2, p3, t);

  // The derivative vanishes where a handle sits on its point; the curve still leaves along the next
  // control point that differs, and a segment that is a single spot borrows a neighbour's chord.
  Vec3 direction = BezierDerivative(p0, p1, p2, p3, t);
  if (IsZero(direction)) direction = t < 0.5f ? p2 - p0 : p3 - p1;
  if (IsZero(direction)) direction = p3 - p0;
  for (size_t i = 1; IsZero(direction) && i < points_.size(); ++i) {
    size_t s = static_cast<size_t>(segment);
    if (s + i + 1 < points_.size()) direction = points_[s + i + 1].position - points_[s + i].position;
    if (IsZero(direction) && s >= i) direction = points_[s - i + 1].position - points_[s - i].position;
  }
  sample.forward = IsZero(direction) ? Forward() : glm::normalize(direction);

  BuildFrame(sample.forward, LerpUnclamped(a.normal, b.normal, t), sample.up, sample.right);
  sample.size = LerpUnclamped(a.size, b.size, t);
  sample.color = Lerp(a.color, b.color, t);
  return sample;
}

double SplinePath::Length() const {
  EnsureTable();
  return table_.empty() ? 0.0 : table_.back().distance;
}

double SplinePath::DistanceAt(double percent) const {
  // Table rows are evenly spaced in percent, so the row is found by index. Within a row the curve's
  // parameter speed is uneven (handles on their points ease in and out), so measure the chord to the
  // exact point rather than interpolating the percent.
  size_t steps = table_.size() - 1;
  double clamped = ClampPercent(percent);
  double x = clamped * static_cast<double>(steps);
  size_t k = std::min(static_cast<size_t>(x), steps - 1);
  double span = table_[k + 1].distance - table_[k].distance;
  double chord = static_cast<double>(glm::length(TablePosition(clamped) - table_[k].position));
  return table_[k].distance + std::min(chord, span);
}

double SplinePath::PercentAtDistance(double distance) const {
  if (!(distance > 0.0)) return 0.0;
  if (distance >= table_.back().distance) return 1.0;
  auto next = std::lower_bound(table_.begin(), table_.end(), distance,
                               [](const TableEntry& entry, double d) { return entry.distance < d; });
  const TableEntry& b = *next;
  const TableEntry& a = *(next - 1);
  const double target = distance - a.distance;
  // Bisect on the chord from the row's first sample: consistent with DistanceAt and exact on straights. Two
  // halvings a round: the middle and both points the next halving may look at are measured together, in
  // one go, instead of waiting on each other; the points and choices are those of one halving at a time.
  // A row lies on one segment, but for a point that rounds onto the next one.
  const int segments = SegmentCount();
  int rowSegment = 0;
  float unused = 0.f;
  LocateOn(segments, 0.5 * (a.percent + b.percent), rowSegment, unused);
  const ChordLanes lanes(points_[static_cast<size_t>(rowSegment)], points_[static_cast<size_t>(rowSegment) + 1],
                         identityTable_ ? nullptr : &localToWorld_, a.position);
  double lo = a.percent;
  double hi = b.percent;
  for (int round = 0; round < kBisections / 2; ++round) {
    const double mid = 0.5 * (lo + hi);
    const double lower = 0.5 * (lo + mid);
    const double upper = 0.5 * (mid + hi);
    const std::array<double, 3> percents = {mid, lower, upper};
    std::array<int, 3> onSegment{};
    std::array<float, 3> ts{};
    for (size_t i = 0; i < 3; ++i) LocateOn(segments, percents[i], onSegment[i], ts[i]);
    std::array<bool, 3> shortOf{};
    if (onSegment[0] == rowSegment && onSegment[1] == rowSegment && onSegment[2] == rowSegment) {
      shortOf = lanes.ShortOf(ts, target);
    } else {
      for (size_t i = 0; i < 3; ++i) shortOf[i] = ShortOf(percents[i], a.position, target);
    }
    const bool midShort = shortOf[0];
    const bool lowerShort = shortOf[1];
    const bool upperShort = shortOf[2];
    if (midShort) {
      lo = upperShort ? upper : mid;
      hi = upperShort ? hi : upper;
    } else {
      lo = lowerShort ? lower : lo;
      hi = lowerShort ? mid : lower;
    }
  }
  return 0.5 * (lo + hi);
}

bool SplinePath::ShortOf(double percent, const Vec3& from, double target) const {
  return static_cast<double>(glm::length(TablePosition(percent) - from)) < target;
}

Vec3 SplinePath::TablePosition(double percent) const {
  // Most tracks are built in world space; multiplying by the identity gives the same numbers, only slower.
  if (identityTable_) return EvaluatePosition(percent);
  return Vec3(localToWorld_ * Vec4(EvaluatePosition(percent), 1.f));
}

double SplinePath::CalculateLength(double from, double to) const {
  EnsureTable();
  if (table_.empty()) return 0.0;
  return std::fabs(DistanceAt(to) - DistanceAt(from));
}

double SplinePath::Travel(double fromPercent, float distance, bool forward) const {
  EnsureTable();
  double from = ClampPercent(fromPercent);
  if (table_.empty() || distance == 0.f) return from;
  double delta = forward ? static_cast<double>(distance) : -static_cast<double>(distance);
  return PercentAtDistance(DistanceAt(from) + delta);
}

double SplinePath::Project(const Vec3& point) const {
  EnsureTable();
  if (table_.empty()) return 0.0;

  size_t nearest = 0;
  float nearestSq = glm::dot(point - table_[0].position, point - table_[0].position);
  for (size_t i = 1; i < table_.size(); ++i) {
    Vec3 d = point - table_[i].position;
    float sq = glm::dot(d, d);
    if (sq < nearestSq) {
      nearestSq = sq;
      nearest = i;
    }
  }

  // Refine on the chords either side of the nearest sample.
  double best = table_[nearest].percent;
  float bestSq = nearestSq;
  auto tryChord = [&](size_t i) {
    const TableEntry& a = table_[i];
    const TableEntry& b = table_[i + 1];
    Vec3 chord = b.position - a.position;
    float chordSq = glm::dot(chord, chord);
    if (chordSq < kTinySq) return;
    float f = Clamp01(glm::dot(point - a.position, chord) / chordSq);
    Vec3 d = point - (a.position + chord * f);
    float sq = glm::dot(d, d);
    if (sq < bestSq) {
      bestSq = sq;
      best = a.percent + (b.percent - a.percent) * static_cast<double>(f);
    }
  };
  if (nearest > 0) tryChord(nearest - 1);
  if (nearest + 1 < table_.size()) tryChord(nearest);
  return best;
}

}  // namespace burrow::engine
