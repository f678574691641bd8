#include "engine/spline/SizeModifier.h"

#include <gtest/gtest.h>

namespace burrow::engine {
namespace {

SizeModifierKey Key(float start, float centerStart, float centerEnd, float end, Curve curve = {}) {
  SizeModifierKey key;
  key.start = start;
  key.centerStart = centerStart;
  key.centerEnd = centerEnd;
  key.end = end;
  key.blend = 1.f;
  key.interpolation = std::move(curve);
  return key;
}

struct WeightCase {
  float percent;
  float expected;
};

TEST(SizeModifierTest, WeightRisesHoldsAndFallsLinearlyWithoutACurve) {
  SizeModifierKey key = Key(0.2f, 0.4f, 0.6f, 0.8f);
  const WeightCase cases[] = {{0.1f, 0}, {0.2f, 0}, {0.3f, 0.5f}, {0.4f, 1}, {0.5f, 1},
                              {0.6f, 1}, {0.7f, 0.5f}, {0.8f, 0}, {0.9f, 0}};
  for (const WeightCase& c : cases) EXPECT_NEAR(Weight(key, c.percent), c.expected, 1e-5f) << c.percent;
}

TEST(SizeModifierTest, FallUsesTheMirroredCurve) {
  // u^2 on the rise: slow off the start, steep into the centre; the fall is its mirror image.
  Curve squared({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 2.f, 2.f}});
  SizeModifierKey key = Key(0.2f, 0.4f, 0.6f, 0.8f, squared);
  const WeightCase cases[] = {{0.25f, 0.0625f}, {0.35f, 0.5625f}, {0.65f, 0.5625f}, {0.75f, 0.0625f}};
  for (const WeightCase& c : cases) EXPECT_NEAR(Weight(key, c.percent), c.expected, 1e-5f) << c.percent;
}

TEST(SizeModifierTest, BadRangesGiveNoWeightOrClampTheCentre) {
  EXPECT_EQ(Weight(Key(0.8f, 0.5f, 0.5f, 0.2f), 0.5f), 0.f);  // end before start
  // A centre sliding past the end sits on the end: the whole range is a rise.
  SizeModifierKey past = Key(0.f, 1.5f, 1.6f, 1.f);
  EXPECT_NEAR(Weight(past, 0.5f), 0.5f, 1e-5f);
  EXPECT_EQ(Weight(past, 1.f), 1.f);
  // A centre on the start: full weight from the start on, no rise.
  SizeModifierKey atStart = Key(0.f, 0.f, 0.07f, 1.f);
  EXPECT_EQ(Weight(atStart, 0.f), 1.f);
  EXPECT_NEAR(Weight(atStart, 0.535f), 0.5f, 1e-5f);
}

TEST(SizeModifierTest, SizeAddsWeightTimesBlendTimesSize) {
  SizeModifierKey a = Key(0.f, 0.4f, 0.6f, 1.f);
  a.blend = 0.25f;
  a.size = 2.f;
  SizeModifierKey b = Key(0.f, 0.2f, 0.2f, 0.4f);
  b.blend = 1.f;
  b.size = -1.f;
  EXPECT_FLOAT_EQ(SizeAt({}, 0.5f, 1.5f), 1.5f);
  EXPECT_FLOAT_EQ(SizeAt({a, b}, 0.5f, 1.f), 1.5f);
  EXPECT_FLOAT_EQ(SizeAt({a, b}, 0.2f, 1.f), 1.f + 0.5f * 0.25f * 2.f - 1.f);
  a.blend = 0.f;
  EXPECT_FLOAT_EQ(SizeAt({a}, 0.5f, 1.f), 1.f);
}

}  // namespace
}  // namespace burrow::engine
