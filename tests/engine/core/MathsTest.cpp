#include "engine/core/Maths.h"

#include <gtest/gtest.h>

namespace burrow::engine {
namespace {

void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EulerCase {
  Vec3 degrees;
  Vec3 input;
  Vec3 expected;
};

TEST(MathsTest, EulerRollsThenPitchesThenYaws) {
  const EulerCase cases[] = {
      {{0, 90, 0}, Forward(), {1, 0, 0}},    // yaw turns forward to the right
      {{90, 0, 0}, Forward(), {0, -1, 0}},   // positive pitch looks down
      {{0, 0, 90}, Right(), {0, 1, 0}},      // roll about forward
      {{90, 90, 0}, Forward(), {0, -1, 0}},  // pitch before yaw: yaw cannot move a vertical vector
      {{0, 90, 90}, Right(), {0, 1, 0}},     // roll before yaw
      {{90, 0, 90}, Right(), {0, 0, 1}},     // roll before pitch
  };
  for (const EulerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
    ExpectVecNear(Euler(c.degrees) * c.input, c.expected);
  }
}

TEST(MathsTest, ToEulerReadsBackEachAxisInZeroTo360) {
  // Pitches close to +-90 must keep yaw and roll apart, not fold them together as at the lock itself.
  const Vec3 cases[] = {{-30, 45, 10}, {10, -170, 370}, {0, 0, 0}, {359.5f, 0.25f, 180}, {89.5f, 20, 30}, {-89.9f, 20, 30}};
  const Vec3 expected[] = {{330, 45, 10}, {10, 190, 10}, {0, 0, 0}, {359.5f, 0.25f, 180}, {89.5f, 20, 30}, {270.1f, 20, 30}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Vec3 back = ToEuler(Euler(cases[i]));
    ExpectVecNear(back, expected[i], 2e-2f);
  }
}

TEST(MathsTest, ToEulerRoundTripsTheRotationEvenAtGimbalLock) {
  const Vec3 cases[] = {{90, 30, 40}, {-90, 10, 70}, {270, 0, 15}, {89.99f, 20, 30}, {45, 200, -60}, {-120, 33, 250}};
  for (const Vec3& degrees : cases) {
    SCOPED_TRACE(testing::Message() << degrees.x << "," << degrees.y << "," << degrees.z);
    Quat q = Euler(degrees);
    Vec3 back = ToEuler(q);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(back[axis], 0.f);
      EXPECT_LT(back[axis], 360.f);
    }
    Quat again = Euler(back);
    for (const Vec3& axis : {Forward(), Up(), Right()}) ExpectVecNear(again * axis, q * axis, 1e-4f);
  }
}

TEST(MathsTest, LookRotationPointsForwardAndKeepsUpInPlane) {
  Vec3 forward = glm::normalize(Vec3(1, 0.5f, 2));
  Quat q = LookRotation(forward * 3.f, Up());
  ExpectVecNear(q * Forward(), forward);
  Vec3 right = q * Right();
  EXPECT_NEAR(right.y, 0.f, 1e-5f);  // no roll with world up
  ExpectVecNear(right, glm::normalize(glm::cross(Up(), forward)));
  EXPECT_GT((q * Up()).y, 0.f);
}

TEST(MathsTest, LookRotationDegenerateInputs) {
  Quat identity(1, 0, 0, 0);
  EXPECT_LT(Angle(LookRotation(Vec3(0.f)), identity), 1e-3f);
  Quat straightUp = LookRotation(Up(), Up());
  ExpectVecNear(straightUp * Forward(), Up());
  EXPECT_NEAR(glm::length(straightUp), 1.f, 1e-5f);
}

TEST(MathsTest, RotateTowardsStepsByAtMostMaxDegrees) {
  Quat from = Euler(0, 0, 0);
  Quat to = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(from, RotateTowards(from, to, 30.f)), 30.f, 1e-2f);
  EXPECT_NEAR(Angle(RotateTowards(from, to, 30.f), to), 60.f, 1e-2f);
  EXPECT_LT(Angle(RotateTowards(from, to, 120.f), to), 1e-2f);
  // Same rotation written with the opposite sign: angle 0, so `to` is returned as is.
  Quat same = -from;
  Quat result = RotateTowards(from, same, 5.f);
  EXPECT_EQ(result.w, same.w);
}

TEST(MathsTest, QuaternionLerpTakesTheShortWay) {
  Quat a = Euler(0, 10, 0);
  Quat b = -Euler(0, 30, 0);  // same rotation as +30, on the far side of the sphere
  Quat mid = Lerp(a, b, 0.5f);
  EXPECT_NEAR(glm::length(mid), 1.f, 1e-5f);
  EXPECT_LT(Angle(mid, Euler(0, 20, 0)), 0.05f);
  EXPECT_LT(Angle(Lerp(a, b, 2.f), Euler(0, 30, 0)), 0.05f);  // t clamped
  EXPECT_LT(Angle(Slerp(a, b, 0.5f), Euler(0, 20, 0)), 0.05f);
}

TEST(MathsTest, ScalarLerpAndInverseLerpClamp) {
  EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, 1.5f), 4.f);
  EXPECT_FLOAT_EQ(LerpUnclamped(2.f, 4.f, 1.5f), 5.f);
  EXPECT_FLOAT_EQ(InverseLerp(2.f, 4.f, 3.f), 0.5f);
  EXPECT_FLOAT_EQ(InverseLerp(2.f, 4.f, 9.f), 1.f);
  EXPECT_FLOAT_EQ(InverseLerp(4.f, 2.f, 3.5f), 0.25f);
  EXPECT_FLOAT_EQ(InverseLerp(3.f, 3.f, 3.f), 0.f);
  Color c = Lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, -1.f);
  EXPECT_EQ(c, (Color{0, 0, 0, 0}));
}

}  // namespace
}  // namespace burrow::engine
