/*
 * Checks how objects are placed along a spline: a follower that walks by speed and frame time, a
 * positioner that holds a set place, and the spline's conversion between world and local space.
 * Every test has its own World, hangs components on objects in it and reads back transforms and
 * samples. Many checks follow a setter directly, with no frame between, so the setter's effect
 * must show at once. RunFrame is used where time has to pass or where a component must notice a
 * change made elsewhere. The curves are straight lines, so expected values can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePositioner.h"
#include "fixtures/EvenLine.h"
#include "fixtures/ExpectVecNear.h"

namespace burrow::engine {
namespace {

using fixtures::ExpectVecNear;
using fixtures::EvenLine;

// A straight track along +z, 10 long, in two uneven segments (2 and 8): fraction 0.5 is only 2 units in,
// so anything that confuses fractions with distances shows.
struct SplineFollowerTest : testing::Test {
  World world;
  Spline* track = nullptr;
  SplineFollower* follower = nullptr;

  void SetUp() override {
    track = world.CreateObject("track").AddComponent<Spline>();
    track->SetPoints(EvenLine({{0, 0, 0}, {0, 0, 2}, {0, 0, 10}}), Spline::Space::World);
    follower = world.CreateObject("runner").AddComponent<SplineFollower>();
    follower->SetSpline(track);
  }
  Vec3 RunnerPosition() const { return follower->GetTransform().Position(); }
};

TEST_F(SplineFollowerTest, MovesSpeedTimesFrameTimeAlongTheArcAndStopsAtTheEnds) {
  struct Case {
    float speed;
    SplineFollower::Direction direction;
    float startZ;
    int frames;
    float expectedZ;
  };
  using D = SplineFollower::Direction;
  // A frame lasts 0.25, so speed 4 covers 1 unit per frame: three frames from z 8 would reach 11
  // and stop at 10. Speed 3 backward covers 0.75 twice, from 5 to 3.5.
  const Case cases[] = {
      {4.f, D::Forward, 0.f, 3, 3.f},    // crosses the short segment at the same pace
      {4.f, D::Forward, 8.f, 3, 10.f},   // clamps at the end
      {3.f, D::Backward, 5.f, 2, 3.5f},  // backward walks towards the start
      {10.f, D::Backward, 1.f, 2, 0.f},  // clamps at the start
      {-5.f, D::Forward, 4.f, 2, 4.f},   // negative speed reads as standing still
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " from z " << c.startZ);
    // A start position is a share of the length, so z 8 is 0.8 here although its curve fraction is
    // 0.875. One follower serves all the cases, so place, speed and direction are set anew for
    // each.
    follower->SetStartPosition(c.startZ / 10.f);
    follower->SetFollowSpeed(c.speed);
    follower->SetDirection(c.direction);
    for (int i = 0; i < c.frames; ++i) world.RunFrame(0.25f);
    EXPECT_NEAR(RunnerPosition().z, c.expectedZ, 1e-3f);
    EXPECT_NEAR(follower->Result().position.z, c.expectedZ, 1e-3f);
    EXPECT_GE(follower->FollowSpeed(), 0.f);
  }
  // From z 9.5 one frame would cover 25 units. The direction is left over from the last case,
  // which must stay Forward for this to run into the end.
  follower->SetStartPosition(0.95f);
  follower->SetFollowSpeed(100.f);
  world.RunFrame(0.25f);
  EXPECT_EQ(follower->Result().percent, 1.0);
}

TEST_F(SplineFollowerTest, StartPositionIsAFractionOfTheLength) {
  float length = static_cast<float>(follower->CalculateLength(0.0, 1.0));
  EXPECT_NEAR(length, 10.f, 1e-4f);
  struct Case {
    float forwardOffset;
    float expectedZ;
  };
  // Offset 1 is 0.1 of the length. Read as a curve fraction, 0.1 would put the runner at z 0.4
  // instead, since the first half of the fractions spans only 2 units.
  const Case cases[] = {{0.f, 0.f}, {1.f, 1.f}, {5.f, 5.f}, {9.5f, 9.5f}};
  for (const Case& c : cases) {
    follower->SetStartPosition(c.forwardOffset / length);
    EXPECT_NEAR(RunnerPosition().z, c.expectedZ, 1e-3f) << c.forwardOffset;
  }
  // A finite nonzero float divided by itself is exactly 1, and that must give percent 1.0 with no
  // rounding left over.
  follower->SetStartPosition(length / length);
  EXPECT_EQ(follower->Result().percent, 1.0);
  ExpectVecNear(RunnerPosition(), {0, 0, 10});
}

TEST_F(SplineFollowerTest, CalculateLengthBetweenFractions) {
  EXPECT_NEAR(follower->CalculateLength(0.0, 0.5), 2.0, 1e-4);
  EXPECT_NEAR(follower->CalculateLength(0.5, 1.0), 8.0, 1e-4);
  // From 0.75 to 1.0 is half of the 8 unit segment. Fractions given in reverse order still yield a
  // positive length.
  EXPECT_NEAR(follower->CalculateLength(1.0, 0.75), 4.0, 1e-4);
  follower->SetSpline(nullptr);
  EXPECT_EQ(follower->CalculateLength(0.0, 1.0), 0.0);
}

TEST_F(SplineFollowerTest, FollowSwitchOffKeepsItsPlace) {
  follower->SetFollowSpeed(4.f);
  world.RunFrame(0.25f);
  ASSERT_NEAR(RunnerPosition().z, 1.f, 1e-3f);

  // While switched off, frames neither write the transform nor advance the result, which stays at
  // z 1.
  follower->SetFollow(false);
  follower->GetTransform().SetPosition({3, 0, 1});  // something else moves it: left alone
  for (int i = 0; i < 3; ++i) world.RunFrame(0.25f);
  ExpectVecNear(RunnerPosition(), {3, 0, 1});
  EXPECT_NEAR(follower->Result().position.z, 1.f, 1e-3f);

  // Switching on puts the object back on the curve before any frame runs. The next frame then adds
  // 1 unit to the kept place, so the pause itself adds no distance.
  follower->SetFollow(true);
  ExpectVecNear(RunnerPosition(), {0, 0, 1}, 1e-3f);
  world.RunFrame(0.25f);
  EXPECT_NEAR(RunnerPosition().z, 2.f, 1e-3f);
}

TEST_F(SplineFollowerTest, MotionOffsetGoesAlongRightAndUpTimesTheSize) {
  struct Case {
    Vec3 end;  // the track runs from the origin to here
    float size;
    Vec2 offset;
    Vec3 expected;  // at the middle of the track
  };
  // In the second case size 2 doubles both parts of the offset: 1 becomes 2 along right and 0.5
  // becomes 1 along up.
  const Case cases[] = {
      {{0, 0, 10}, 1.f, {1.f, 0.f}, {1, 0, 5}},
      {{0, 0, 10}, 2.f, {1.f, 0.5f}, {2, 1, 5}},
      {{10, 0, 0}, 1.f, {1.f, 0.f}, {5, 0, -1}},  // heading +x, right is -z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " offset " << c.offset.x << ", " << c.offset.y);
    track->SetPoints(EvenLine({{0, 0, 0}, c.end}, c.size), Spline::Space::World);
    follower->SetPercent(0.5);
    follower->SetMotionOffset(c.offset);
    ExpectVecNear(RunnerPosition(), c.expected);
    ExpectVecNear(follower->Result().position, c.end * 0.5f);  // the result stays on the curve
  }
}

TEST_F(SplineFollowerTest, RotationOffsetTurnsTheObjectNotTheResult) {
  follower->SetPercent(0.75);
  follower->SetRotationOffset({0, 180, 0});
  ExpectVecNear(follower->GetTransform().Forward(), {0, 0, -1});
  ExpectVecNear(follower->GetTransform().Up(), {0, 1, 0});
  ExpectVecNear(follower->Result().Rotation() * Forward(), {0, 0, 1});

  // The offset replaces the previous one rather than adding to it, so zero brings back the curve's
  // own heading.
  follower->SetRotationOffset({0, 0, 0});
  ExpectVecNear(follower->GetTransform().Forward(), {0, 0, 1});
}

TEST_F(SplineFollowerTest, RebuildMakesASplineOnAMovedObjectValidAtOnce) {
  track->SetStoredSpace(Spline::Space::Local);
  track->GetTransform().SetPosition({0, 0, 100});
  follower->Rebuild();
  ExpectVecNear(RunnerPosition(), {0, 0, 100});
  // Half of the length is 5 units past the moved start at z 100. Half as a curve fraction would
  // give 102.
  follower->SetStartPosition(0.5f);
  ExpectVecNear(RunnerPosition(), {0, 0, 105}, 1e-3f);
}

// A spline on an object that is moved, turned and scaled.
struct SplineSpaceTest : testing::Test {
  // Members are initialised in the order they are declared: the holder is created from the world
  // and the spline from the holder, so this order must stay.
  World world;
  GameObject& holder = world.CreateObject("holder");
  Spline* spline = holder.AddComponent<Spline>();

  void SetUp() override {
    holder.GetTransform().SetPosition({5, 1, 3});
    holder.GetTransform().SetRotation(Euler(0, 90, 0));  // local +z points along world +x
    holder.GetTransform().SetLocalScale(Vec3(2.f));
    std::vector<SplinePoint> local = EvenLine({{0, 0, 0}, {0, 0, 10}});
    // This normal points along the curve itself, so it shows the turn plainly and also tests that
    // a frame can still be squared up from it.
    local[1].normal = {0, 0, 1};
    spline->SetStoredSpace(Spline::Space::Local);
    spline->SetPoints(local, Spline::Space::Local);
  }
};

TEST_F(SplineSpaceTest, WorldAndLocalPointsConvertThroughTheTransform) {
  SplinePoint end = spline->GetPoint(1, Spline::Space::World);
  ExpectVecNear(end.position, {25, 1, 3});
  // A handle is a place, not a direction, so it is scaled, turned and moved like the point. It
  // sits two thirds along the line, at local z 6.67, which becomes world x 18.33.
  ExpectVecNear(end.tangent, Vec3(5, 1, 3) + Vec3(20.f * 2 / 3, 0, 0));
  ExpectVecNear(end.normal, {1, 0, 0});  // a direction: turned, not moved or scaled

  // World x 7 is 2 past the holder at x 5, and scale 2 halves that to local z 1.
  SplinePoint moved = SplinePoint::FromPosition({7, 1, 3});
  spline->SetPoint(0, moved, Spline::Space::World);
  ExpectVecNear(spline->GetPoint(0, Spline::Space::Local).position, {0, 0, 1});
  ExpectVecNear(spline->GetPoint(0, Spline::Space::World).position, {7, 1, 3});

  // Stored in world space, the same curve stays where it is when the object moves.
  spline->SetStoredSpace(Spline::Space::World);
  ExpectVecNear(spline->GetPoint(1, Spline::Space::World).position, {25, 1, 3});
  holder.GetTransform().SetPosition({0, 1, 3});
  ExpectVecNear(spline->GetPoints(Spline::Space::World)[1].position, {25, 1, 3});
  // The end stays at world x 25 while the holder now stands at x 0, so with scale 2 the local z is
  // 25 / 2 = 12.5.
  ExpectVecNear(spline->GetPoint(1, Spline::Space::Local).position, {0, 0, 12.5f});
}

TEST_F(SplineSpaceTest, SamplesAndLengthsFollowTheMovingObject) {
  SplineSample mid = spline->Evaluate(0.5);
  ExpectVecNear(mid.position, {15, 1, 3});
  ExpectVecNear(mid.forward, {1, 0, 0});
  ExpectVecNear(mid.right, {0, 0, -1});
  EXPECT_NEAR(spline->Length(), 20.0, 1e-4);
  // Only the part along the line counts: (11 - 5) / 20 = 0.3. The 3 units of height do not shift
  // the result.
  EXPECT_NEAR(spline->Project({11, 4, 3}), 0.3, 1e-5);

  // Nothing is rebuilt by hand after the move. With scale 1 the length drops to 10, so the same x
  // now projects to 6 / 10 = 0.6.
  holder.GetTransform().SetPosition({5, 1, 13});
  holder.GetTransform().SetLocalScale(Vec3(1.f));
  EXPECT_NEAR(spline->Length(), 10.0, 1e-4);
  EXPECT_NEAR(spline->Project({11, 4, 13}), 0.6, 1e-5);
  EXPECT_NEAR(spline->Travel(0.0, 2.5f), 0.25, 1e-5);
  ExpectVecNear(spline->Evaluate(1.0).position, {15, 1, 13});
}

TEST(SplinePositionerTest, PlacesScalesAndKeepsUpWithMovingPoints) {
  World world;
  auto* spline = world.CreateObject("body").AddComponent<Spline>();
  std::vector<SplinePoint> points = EvenLine({{0, 0, 0}, {0, 0, 4}});
  points[1].size = 3.f;
  spline->SetPoints(points, Spline::Space::World);
  auto* positioner = world.CreateObject("tip").AddComponent<SplinePositioner>();
  positioner->SetSpline(spline);
  positioner->SetPosition(1.0);
  // The point size of 3 at the end multiplies both settings: base scale 0.5 becomes 1.5 and 0.25
  // becomes 0.75, while the upward offset of 1 becomes 3.
  positioner->SetMotionBaseScale({0.5f, 0.5f, 0.25f});
  positioner->SetMotionOffset({0.f, 1.f});
  Transform& tip = positioner->GetTransform();
  ExpectVecNear(tip.LocalScale(), {1.5f, 1.5f, 0.75f});
  ExpectVecNear(tip.Position(), {0, 3, 4});

  SplinePoint end = points[1];
  // Both handles move with the point; left behind, they would bend the end of the curve.
  end.position = end.tangent = end.tangent2 = {2, 0, 4};
  spline->SetPoint(1, end, Spline::Space::World);
  // The positioner gets no call after the point moves, so the frame alone has to bring it to the
  // new end.
  world.RunFrame(1.f / 60.f);
  ExpectVecNear(tip.Position(), {2, 3, 4});
}

}  // namespace
}  // namespace burrow::engine
