/*
 * Pins the ease curves from several sides: against worked values, at and beyond the ends of their
 * range, and against each other within a family. A last test converts the curves to names and
 * back. The sweeps cast a running index to Ease, so they rely on the enumerators being contiguous
 * from zero up to kEaseCount.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace burrow::engine {
namespace {

Ease EaseAt(int index) { return static_cast<Ease>(index); }

struct EaseCase {
  Ease ease;
  float u;
  float expected;
};

TEST(EasingTest, KnownValues) {
  // The values follow from the formulas by hand: InOutCubic(0.25) is 4 * 0.25^3 = 0.0625, and
  // InOutQuad(0.75) is 1 - 2 * 0.25^2 = 0.875.
  const EaseCase cases[] = {
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::OutQuad, 0.75f, 0.9375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::InBack, 0.5f, -0.08769750f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutElastic, 0.15f, 1.f + std::exp2(-1.5f)},  // top of the first overshoot
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << EaseName(c.ease) << "(" << c.u << ")");
    EXPECT_NEAR(Evaluate(c.ease, c.u), c.expected, 1e-5f);
  }
}

TEST(EasingTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(EaseName(EaseAt(i)));
    // The ends are compared without tolerance, so a finished tween lands on its target and not a
    // rounding error beside it.
    EXPECT_EQ(Evaluate(EaseAt(i), 0.f), 0.f);
    EXPECT_EQ(Evaluate(EaseAt(i), 1.f), 1.f);
    EXPECT_EQ(Evaluate(EaseAt(i), -0.5f), 0.f);
    EXPECT_EQ(Evaluate(EaseAt(i), 1.5f), 1.f);
    // NaN compares false with every number, so an ordinary range check can let it through; the
    // expected result is the start of the curve.
    EXPECT_EQ(Evaluate(EaseAt(i), std::nanf("")), 0.f);
  }
}

// Each family's in, out and in-out are one shape: out mirrors in, in-out is point-symmetric about (1/2, 1/2)
// and, except for back and elastic whose in-out uses its own constants, its first half is in squeezed.
TEST(EasingTest, FamiliesMirrorTheirInAndOut) {
  // The stride of three needs the enumerators from InSine on to stay in the order in, out, in-out,
  // with no incomplete family at the end.
  for (int first = static_cast<int>(Ease::InSine); first < kEaseCount; first += 3) {
    Ease in = EaseAt(first), out = EaseAt(first + 1), inOut = EaseAt(first + 2);
    SCOPED_TRACE(EaseName(in));
    for (int step = 1; step < 20; ++step) {
      float u = step / 20.f;
      EXPECT_NEAR(Evaluate(in, u), 1.f - Evaluate(out, 1.f - u), 1e-5f) << "u=" << u;
      EXPECT_NEAR(Evaluate(inOut, u), 1.f - Evaluate(inOut, 1.f - u), 1e-5f) << "u=" << u;
      bool ownConstants = in == Ease::InBack || in == Ease::InElastic;
      if (u < 0.5f && !ownConstants) {
        EXPECT_NEAR(Evaluate(inOut, u), Evaluate(in, 2.f * u) / 2.f, 1e-5f) << "u=" << u;
      }
    }
  }
}

TEST(EasingTest, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    std::string name = EaseName(EaseAt(i));
    EXPECT_EQ(EaseFromName(name), EaseAt(i)) << name;
  }
  EXPECT_EQ(std::string(EaseName(kDefaultEase)), "OutQuad");
  // Lookup is case-sensitive and must match the whole name, so neither other casing nor a longer
  // string that begins with a valid name is accepted.
  EXPECT_EQ(EaseFromName("outquad"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
  EXPECT_EQ(EaseFromName("OutQuadX"), std::nullopt);
}

}  // namespace
}  // namespace burrow::engine
