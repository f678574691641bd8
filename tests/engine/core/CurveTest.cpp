/*
 * Checks how a curve turns a time into a value through its keys, each written as time, value,
 * slope in and slope out. The cases go from no key and one key to clamping at both ends, the
 * factory shapes, free tangents, keys given out of order and an infinite slope. Expected values
 * are worked out by hand from the cubic between two neighbouring keys.
 */
#include "engine/core/Curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace burrow::engine {
namespace {

TEST(CurveTest, EmptyAndSingleKey) {
  EXPECT_EQ(Curve().Evaluate(0.3f), 0.f);
  Curve one({{2.f, 7.f, 5.f, 5.f}});
  for (float t : {-10.f, 2.f, 10.f}) EXPECT_EQ(one.Evaluate(t), 7.f);
}

TEST(CurveTest, ClampsToEndValuesOutsideTheKeys) {
  Curve c = Curve::Linear(1.f, 3.f, 2.f, 5.f);
  EXPECT_EQ(c.Evaluate(-4.f), 3.f);
  EXPECT_EQ(c.Evaluate(1.f), 3.f);
  EXPECT_EQ(c.Evaluate(2.f), 5.f);
  EXPECT_EQ(c.Evaluate(9.f), 5.f);
  // NaN compares false with every number, so it passes neither end check by comparison; the
  // expected answer is the first value.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.f);
}

TEST(CurveTest, FactoriesShapeTheSegment) {
  Curve linear = Curve::Linear(0.f, 0.f, 2.f, 4.f);
  EXPECT_NEAR(linear.Evaluate(0.5f), 1.f, 1e-6f);
  EXPECT_NEAR(linear.Evaluate(1.5f), 3.f, 1e-6f);
  Curve ease = Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3u^2 - 2u^3
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_EQ(Curve::Constant(4.f).Evaluate(0.6f), 4.f);
}

TEST(CurveTest, TangentsAreSlopesScaledBySegmentLength) {
  // A hump over a segment two units long: slope +1 out of the first key, -1 into the second.
  Curve hump({{0.f, 0.f, 0.f, 1.f}, {2.f, 0.f, -1.f, 0.f}});
  // Halfway along, each slope weighs 0.125 and is multiplied by the length 2: 2 * 0.125 + 2 *
  // 0.125 = 0.5. Without the scaling it would be 0.25.
  EXPECT_NEAR(hump.Evaluate(1.f), 0.5f, 1e-6f);
  EXPECT_NEAR(hump.Evaluate(1e-3f) / 1e-3f, 1.f, 1e-2f);
  EXPECT_NEAR((hump.Evaluate(2.f) - hump.Evaluate(2.f - 1e-3f)) / 1e-3f, -1.f, 1e-2f);
}

TEST(CurveTest, PicksTheSegmentOfTUnsortedKeysIncluded) {
  Curve c({{2.f, 10.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, {1.f, 4.f, 0.f, 0.f}});
  EXPECT_NEAR(c.Evaluate(1.f), 4.f, 1e-6f);
  // Flat tangents make the midpoint the mean of the two neighbours: (0 + 4) / 2 = 2, then (4 + 10)
  // / 2 = 7.
  EXPECT_NEAR(c.Evaluate(0.5f), 2.f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(1.5f), 7.f, 1e-6f);
  c.AddKey({3.f, 0.f, 0.f, 0.f});
  EXPECT_NEAR(c.Evaluate(2.5f), 5.f, 1e-6f);
  EXPECT_EQ(c.Keys().back().time, 3.f);
}

TEST(CurveTest, InfiniteTangentHoldsTheLeftValue) {
  float inf = std::numeric_limits<float>::infinity();
  Curve step({{0.f, 1.f, 0.f, inf}, {1.f, 3.f, 0.f, 0.f}});
  // Put into the cubic, an infinite slope would give infinity or NaN; instead 1 holds until the
  // next key's own time.
  EXPECT_EQ(step.Evaluate(0.99f), 1.f);
  EXPECT_EQ(step.Evaluate(1.f), 3.f);
}

}  // namespace
}  // namespace burrow::engine
