/*
 * Pins down the curve itself, without any world or component: samples with their frames, lengths,
 * travel by distance and projection of a point. A path turns its control points into a table of
 * positions and running distances, and lengths, Travel and Project are checked against that
 * table's space, while Evaluate gives the curve in its own local space. Fractions are shared
 * evenly between segments whatever their length, so several tests use uneven segments to keep
 * fraction and distance apart. Later tests cover changed points, degenerate shapes and paths with
 * too few points to have a length.
 */
#include "engine/spline/SplinePath.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "fixtures/EvenLine.h"
#include "fixtures/ExpectVecNear.h"

namespace burrow::engine {
namespace {

using fixtures::ExpectVecNear;
using fixtures::EvenLine;

SplinePath Built(std::vector<SplinePoint> points, int samplesPerSegment = 10) {
  SplinePath path(std::move(points));
  path.Rebuild(samplesPerSegment);
  return path;
}

// Sums 200000 short chords over positions evaluated straight from the curve, so the result does
// not depend on how finely the path's own table is sampled.
double ReferenceLength(const SplinePath& path) {
  const int steps = 200000;
  double length = 0.0;
  Vec3 previous = path.EvaluatePosition(0.0);
  for (int i = 1; i <= steps; ++i) {
    Vec3 p = path.EvaluatePosition(static_cast<double>(i) / steps);
    length += glm::length(p - previous);
    previous = p;
  }
  return length;
}

TEST(SplinePathTest, StraightSplineFromPositionsAlone) {
  SplinePath path = Built({SplinePoint::FromPosition({0, 0, 0}), SplinePoint::FromPosition({0, 0, 10})});
  EXPECT_NEAR(path.Length(), 10.0, 1e-5);
  for (double percent : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(percent);
    SplineSample s = path.Evaluate(percent);
    ExpectVecNear(s.forward, {0, 0, 1});  // at the ends the derivative vanishes: the chord is used
    ExpectVecNear(s.up, {0, 1, 0});
    ExpectVecNear(s.right, {1, 0, 0});
  }
  SplineSample mid = path.Evaluate(0.5);
  ExpectVecNear(mid.position, {0, 0, 5});
  EXPECT_EQ(mid.percent, 0.5);
  EXPECT_LT(Angle(mid.Rotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

TEST(SplinePathTest, TravelWalksByArcLengthAndClampsAtTheEnds) {
  SplinePath path = Built(EvenLine({{0, 0, 0}, {0, 0, 10}}));
  struct Case {
    double from;
    float distance;
    bool forward;
    double expected;
  };
  // A negative distance walks the other way, so 0.5 with -2 ends at 0.3. A start outside the range
  // is clamped first: -1.0 counts as 0.0, and 1 unit of 10 gives 0.1.
  const Case cases[] = {
      {0.0, 2.5f, true, 0.25},  {0.25, 5.f, true, 0.75}, {1.0, 4.f, false, 0.6}, {0.9, 5.f, true, 1.0},
      {0.1, 5.f, false, 0.0},   {0.3, 0.f, true, 0.3},   {0.5, -2.f, true, 0.3}, {-1.0, 1.f, true, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " + " : " - ") << c.distance);
    EXPECT_NEAR(path.Travel(c.from, c.distance, c.forward), c.expected, 1e-6);
  }
}

TEST(SplinePathTest, TravelFollowsArcLengthOnAnUnevenCurve) {
  // Handles on the points: slow at the ends, fast in the middle, so percent and distance differ.
  SplinePath path = Built({SplinePoint::FromPosition({0, 0, 0}), SplinePoint::FromPosition({0, 0, 10})}, 100);
  // With both handles on their points, z is 10 * (3p^2 - 2p^3), so 1 unit is reached near p 0.196
  // rather than 0.1.
  double p = path.Travel(0.0, 1.f);
  EXPECT_NEAR(path.EvaluatePosition(p).z, 1.f, 1e-2f);
  EXPECT_NEAR(path.CalculateLength(0.0, p), 1.0, 1e-4);
}

// Travel the plain way: the table row by search, the chord to the exact point, then twenty halvings one at
// a time. Saved runs and replays depend on Travel landing on exactly this fraction.
double TravelOneHalvingAtATime(const SplinePath& path, double from, float distance) {
  // Table positions include the transform while EvaluatePosition is local, so points must be
  // mapped before they are measured against a row.
  const auto& table = path.Table();
  const auto tablePoint = [&](double percent) {
    return Vec3(path.LocalToWorld() * Vec4(path.EvaluatePosition(percent), 1.f));
  };
  // Rows are evenly spaced in percent, so the row at or below the start comes from a
  // multiplication. The cap keeps row k + 1 inside the table.
  const size_t steps = table.size() - 1;
  const size_t k = std::min(static_cast<size_t>(from * static_cast<double>(steps)), steps - 1);
  // The start usually falls between two rows, so its distance is that of row k plus the chord to
  // the exact point. The chord is capped at the gap to the next row, so the start never counts as
  // lying beyond it.
  const double chord = static_cast<double>(glm::length(tablePoint(from) - table[k].position));
  const double goal = table[k].distance + std::min(chord, table[k + 1].distance - table[k].distance) +
                      static_cast<double>(distance);
  // Leaving here also protects the search below: a goal short of the last row's distance means the
  // loop stops inside the table. Starting at row 1 keeps row - 1 valid.
  if (goal >= table.back().distance) return 1.0;
  size_t row = 1;
  while (table[row].distance < goal) ++row;
  const auto& a = table[row - 1];
  double lo = a.percent;
  double hi = table[row].percent;
  // The count is part of the result, not just a precision setting. With 13 samples on each of four
  // segments, a step of 1/52 shrinks to about 2e-8, and one halving more or less would change the
  // returned fraction.
  for (int i = 0; i < 20; ++i) {
    const double mid = 0.5 * (lo + hi);
    // Progress inside a step is the straight distance from its first row, measured in float and
    // only then widened. Measuring in double would round differently and could pick the other
    // half.
    if (static_cast<double>(glm::length(tablePoint(mid) - a.position)) < goal - a.distance)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(SplinePathTest, TravelLandsOnTheExactFractionOfAStepByStepSearch) {
  // Eased handles, a sharp bend, a segment that is a single spot and a long straight, at a point far from
  // the origin where floats are coarse; in world space and through a transform.
  std::vector<SplinePoint> points(5);
  points[0] = {{400, 2, -300}, {400, 2, -300}, {400, 2, -296}};
  points[1] = {{405, 2, -290}, {401, 2, -292}, {409, 3, -288}};
  points[2] = {{405, 2, -290}, {405, 2, -290}, {405, 2, -290}};
  points[3] = {{380, 0, -250}, {390, 1, -270}, {370, 0, -230}};
  points[4] = SplinePoint::FromPosition({380, 0, -100});
  const Mat4 moved = glm::translate(Mat4(1.f), Vec3(-31.5f, 4.f, 900.f)) *
                     glm::rotate(Mat4(1.f), 0.7f, Vec3(0.2f, 1.f, 0.1f)) * glm::scale(Mat4(1.f), Vec3(1.3f));
  for (const Mat4& localToWorld : {Mat4(1.f), moved}) {
    SplinePath path(points);
    path.Rebuild(13, localToWorld);
    // Starts run from 0 to 0.9975 while the distances cycle through seven values from 0.05 to
    // 2.27, so goals fall in the same step, in later ones and past the end.
    for (int i = 0; i < 400; ++i) {
      const double from = static_cast<double>(i) / 400.0;
      const float distance = 0.05f + 0.37f * static_cast<float>(i % 7);
      SCOPED_TRACE(testing::Message() << "from " << from << " by " << distance);
      // Compared without tolerance on purpose of the rule above: a faster search must reproduce
      // the plain one to the last bit.
      ASSERT_EQ(path.Travel(from, distance), TravelOneHalvingAtATime(path, from, distance));
    }
  }
}

TEST(SplinePathTest, FractionsSpreadEvenlyPerSegmentNotByLength) {
  SplinePath path = Built(EvenLine({{0, 0, 0}, {0, 0, 2}, {0, 0, 10}}));
  // Each of the two segments owns half of the fractions: 0.25 is the middle of the first, z 1, and
  // 0.75 the middle of the second, 2 + 8 / 2 = 6.
  EXPECT_NEAR(path.Evaluate(0.25).position.z, 1.f, 1e-5f);
  EXPECT_NEAR(path.Evaluate(0.5).position.z, 2.f, 1e-5f);
  EXPECT_NEAR(path.Evaluate(0.75).position.z, 6.f, 1e-5f);
  EXPECT_NEAR(path.CalculateLength(0.0, 0.5), 2.0, 1e-5);
  EXPECT_NEAR(path.CalculateLength(1.0, 0.5), 8.0, 1e-5);
  EXPECT_NEAR(path.Travel(0.0, 2.f), 0.5, 1e-6);
  EXPECT_NEAR(path.Travel(0.0, 6.f), 0.75, 1e-6);
}

TEST(SplinePathTest, BentSplineLengthApproachesTheTrueArcLength) {
  std::vector<SplinePoint> points(3);
  points[0] = {{0, 0, 0}, {0, 0, -2}, {0, 0, 3}};
  points[1] = {{5, 0, 6}, {3, 0, 6}, {7, 0, 6}};
  points[2] = {{8, 2, 12}, {8, 0, 9}, {8, 4, 15}};
  SplinePath path(points);
  double reference = ReferenceLength(path);
  path.Rebuild(10);
  double coarse = path.Length();
  EXPECT_LE(coarse, reference);  // chords cut corners
  EXPECT_NEAR(coarse, reference, reference * 5e-3);
  path.Rebuild(400);
  EXPECT_NEAR(path.Length(), reference, reference * 5e-5);
  // Two segments of ten steps share their middle row, which makes 2 * 10 + 1 = 21 rows. The
  // samples are the same as in the first build, so the length must match exactly.
  path.Rebuild(3);  // below the minimum: still ten per segment
  EXPECT_EQ(path.Table().size(), 21u);
  EXPECT_EQ(path.Length(), coarse);
}

TEST(SplinePathTest, FrameFollowsTheCurveAndIsLeftHanded) {
  SplinePath path = Built(EvenLine({{0, 0, 0}, {10, 0, 0}}));
  SplineSample s = path.Evaluate(0.3);
  ExpectVecNear(s.forward, {1, 0, 0});
  ExpectVecNear(s.right, {0, 0, -1});  // heading +x with +y up, the right hand points to -z
  // The rotation and the three vectors describe one frame, so turning the engine's axes by it must
  // give the same vectors back.
  ExpectVecNear(s.Rotation() * Forward(), s.forward);
  ExpectVecNear(s.Rotation() * Right(), s.right);
  ExpectVecNear(s.Rotation() * Up(), s.up);
}

TEST(SplinePathTest, UpIsTheBlendedNormalSquaredToForward) {
  auto points = EvenLine({{0, 0, 0}, {0, 0, 10}});
  // The part along +z, the heading, is removed and the rest brought back to length 1, which leaves
  // (0, 1, 0) as up.
  points[0].normal = glm::normalize(Vec3(0, 1, 1));  // leans along the curve
  points[1].normal = {1, 0, 0};
  SplinePath path = Built(points);
  ExpectVecNear(path.Evaluate(0.0).up, {0, 1, 0});
  ExpectVecNear(path.Evaluate(1.0).up, {1, 0, 0});
  SplineSample mid = path.Evaluate(0.5);
  EXPECT_NEAR(glm::dot(mid.up, mid.forward), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(mid.up), 1.f, 1e-5f);
  // Only the signs are checked, so both normals must contribute to the middle but their exact
  // weights stay open.
  EXPECT_GT(mid.up.x, 0.f);
  EXPECT_GT(mid.up.y, 0.f);
}

TEST(SplinePathTest, DegenerateGeometryStillGivesAnOrthonormalFrame) {
  // A vertical climb (normal along the curve) and a repeated point (a segment that is a single spot).
  SplinePath climb = Built(EvenLine({{0, 0, 0}, {0, 5, 0}}));
  SplinePath repeated = Built({SplinePoint::FromPosition({0, 0, 0}), SplinePoint::FromPosition({0, 0, 0}),
                               SplinePoint::FromPosition({3, 0, 0})});
  // Fraction 0.25 lies inside the segment without length, where there is no chord to take a
  // heading from. The heading comes from the segment that follows.
  ExpectVecNear(repeated.Evaluate(0.25).forward, {1, 0, 0});
  for (const SplineSample& s : {climb.Evaluate(0.5), repeated.Evaluate(0.25), repeated.Evaluate(0.75)}) {
    EXPECT_NEAR(glm::length(s.forward), 1.f, 1e-5f);
    EXPECT_NEAR(glm::length(s.up), 1.f, 1e-5f);
    EXPECT_NEAR(glm::dot(s.up, s.forward), 0.f, 1e-5f);
    ExpectVecNear(s.right, glm::cross(s.up, s.forward));
  }
  // The normal is parallel to the climb and cannot serve as up. With forward +y and right fixed at
  // +x, the up that completes the frame is -z.
  ExpectVecNear(climb.Evaluate(0.5).right, {1, 0, 0});
}

TEST(SplinePathTest, SizeAndColourBlendAlongASegment) {
  auto points = EvenLine({{0, 0, 0}, {0, 0, 4}});
  points[0].size = 1.f;
  points[1].size = 3.f;
  points[0].color = {1, 0, 0, 1};
  points[1].color = {0, 0, 1, 0};
  // A quarter of the way, size is 1 + 0.25 * 2 = 1.5, red and alpha have dropped from 1 to 0.75
  // and blue has risen to 0.25.
  SplineSample s = Built(points).Evaluate(0.25);
  EXPECT_NEAR(s.size, 1.5f, 1e-6f);
  EXPECT_NEAR(s.color.r, 0.75f, 1e-6f);
  EXPECT_NEAR(s.color.b, 0.25f, 1e-6f);
  EXPECT_NEAR(s.color.a, 0.75f, 1e-6f);
}

TEST(SplinePathTest, ProjectFindsTheNearestFraction) {
  SplinePath path = Built(EvenLine({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}));
  // The nearest place is z 4 on the first segment, 0.4 of its half, so 0.2. The next point is
  // nearest to x 6 on the second, 0.5 + 0.6 / 2 = 0.8.
  EXPECT_NEAR(path.Project({3, 1, 4}), 0.2, 1e-6);
  EXPECT_NEAR(path.Project({6, -2, 12}), 0.8, 1e-6);
  EXPECT_EQ(path.Project({0, 0, -5}), 0.0);
  EXPECT_EQ(path.Project({20, 0, 10}), 1.0);
  // Bent curve: the projection lands close to the sample it came from.
  SplinePath bent = Built({{{0, 0, 0}, {0, 0, 0}, {0, 0, 5}}, {{5, 0, 5}, {0, 0, 5}, {5, 0, 5}}});
  EXPECT_NEAR(bent.Project(bent.EvaluatePosition(0.37)), 0.37, 1e-2);
}

TEST(SplinePathTest, LengthsUseTheTransformWhileEvaluateStaysLocal) {
  SplinePath path(EvenLine({{0, 0, 0}, {0, 0, 10}}));
  // The scale is applied before the shift, so the line runs from (100, 0, 0) to (100, 0, 20) in
  // world space. Distances and projected points are given in that space: 5 units are a quarter of
  // the way.
  Mat4 localToWorld = glm::translate(Mat4(1.f), Vec3(100, 0, 0)) * glm::scale(Mat4(1.f), Vec3(2.f));
  path.Rebuild(10, localToWorld);
  EXPECT_NEAR(path.Length(), 20.0, 1e-4);
  EXPECT_NEAR(path.Travel(0.0, 5.f), 0.25, 1e-6);
  EXPECT_NEAR(path.Project({100, 0, 10}), 0.5, 1e-6);
  ExpectVecNear(path.Evaluate(0.5).position, {0, 0, 5});
}

TEST(SplinePathTest, ChangedPointsRefreshTheTableOnNextUse) {
  SplinePath path = Built(EvenLine({{0, 0, 0}, {0, 0, 10}}));
  EXPECT_NEAR(path.Length(), 10.0, 1e-5);
  // No Rebuild follows, so asking for the length has to notice the change. The first point keeps
  // its old handle, but that lies on the same line and leaves the length at 20.
  path.SetPoint(1, SplinePoint::FromPosition({0, 0, 20}));
  EXPECT_NEAR(path.Length(), 20.0, 1e-4);
  path.SetPoints(EvenLine({{0, 0, 0}, {0, 0, 1}, {0, 0, 3}}));
  EXPECT_NEAR(path.Length(), 3.0, 1e-5);
  EXPECT_EQ(path.Table().size(), 21u);
}

TEST(SplinePathTest, FewerThanTwoPointsHaveNoLength) {
  SplinePath empty;
  EXPECT_EQ(empty.Length(), 0.0);
  // With no curve to walk, the start comes back unchanged instead of being moved to an end.
  EXPECT_EQ(empty.Travel(0.4, 3.f), 0.4);
  EXPECT_EQ(empty.Project({1, 2, 3}), 0.0);
  ExpectVecNear(empty.Evaluate(0.5).position, {0, 0, 0});

  SplinePoint only = SplinePoint::FromPosition({1, 2, 3});
  only.size = 2.f;
  SplinePath single = Built({only});
  EXPECT_EQ(single.Length(), 0.0);
  EXPECT_EQ(single.CalculateLength(0.0, 1.0), 0.0);
  // A single point answers for every fraction with its own position and size, and the heading
  // falls back to +z because there is no direction to derive.
  SplineSample s = single.Evaluate(0.7);
  ExpectVecNear(s.position, {1, 2, 3});
  ExpectVecNear(s.forward, {0, 0, 1});
  EXPECT_EQ(s.size, 2.f);
}

}  // namespace
}  // namespace burrow::engine
