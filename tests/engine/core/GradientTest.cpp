/*
 * Checks that a gradient blends colour and alpha separately, each along its own list of keys, and
 * clamps outside them. A list without keys counts as white or as opaque. Colours are compared
 * channel by channel with a small tolerance.
 */
#include "engine/core/Gradient.h"

#include <gtest/gtest.h>

namespace burrow::engine {
namespace {

void ExpectColorNear(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(GradientTest, NoKeysIsOpaqueWhite) { EXPECT_EQ(Gradient().Evaluate(0.4f), (Color{1, 1, 1, 1})); }

TEST(GradientTest, ColourAndAlphaBlendOnTheirOwnKeys) {
  // Keys given out of order; colour keys carry an alpha that must be ignored.
  Gradient g({{{0, 0, 1, 0.f}, 0.8f}, {{1, 0, 0, 0.f}, 0.2f}}, {{0.f, 1.f}, {1.f, 0.5f}});
  struct Case {
    float t;
    Color expected;
  };
  // At 0.75 the colour is (0.75 - 0.2) / 0.6 = 11/12 of the way to blue, while alpha is halfway
  // from 1 at 0.5 to 0 at 1.
  const Case cases[] = {
      {-1.f, {1, 0, 0, 1}},     // clamped to 0: before both first keys
      {0.f, {1, 0, 0, 1}},
      {0.2f, {1, 0, 0, 1}},
      {0.35f, {0.75f, 0, 0.25f, 1}},
      {0.5f, {0.5f, 0, 0.5f, 1}},
      {0.75f, {1.f / 12.f, 0, 11.f / 12.f, 0.5f}},
      {0.8f, {0, 0, 1, 0.4f}},
      {1.f, {0, 0, 1, 0}},
      {3.f, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColorNear(g.Evaluate(c.t), c.expected);
  }
}

TEST(GradientTest, OnlyAlphaKeysKeepWhite) {
  Gradient g({}, {{0.f, 0.f}, {1.f, 1.f}});
  ExpectColorNear(g.Evaluate(0.5f), {1, 1, 1, 0.5f});
}

}  // namespace
}  // namespace burrow::engine
