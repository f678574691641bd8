// Shake targets: the strength scales the swing's direction before it is turned about y, and the first
// angle comes from [0, 360).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "fixtures/ExpectVecNear.h"

namespace burrow::engine {
namespace {

// Vibrato 0 gives two segments; with fade out the first ends at a third of the duration, on its target.
constexpr float kDuration = 0.6f;
constexpr float kFirstSegmentEnd = kDuration / 3.f;

Vec3 FirstShakeTarget(uint64_t seed, const Vec3& strength, float randomness, bool turnAboutY) {
  World world;
  Transform& t = world.CreateObject("shaken").GetTransform();
  Random::Seed(seed);
  Tweens::ShakePosition(t, kDuration, strength, 0, randomness, true, turnAboutY);
  world.RunFrame(kFirstSegmentEnd);
  return t.LocalPosition();
}

TEST(ShakeTest, StrengthScalesTheSwingBeforeItIsTurnedAboutY) {
  int turnedOffTheXAxis = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Strength along x only: the swing (2 cos a, 0, 0), then turned about y, so it keeps its length in x-z.
    Vec3 swing = FirstShakeTarget(seed, Vec3(2.f, 0.f, 0.f), 90.f, true);
    EXPECT_NEAR(swing.y, 0.f, 1e-5f);
    EXPECT_LE(std::hypot(swing.x, swing.z), 2.f + 1e-4f);
    if (std::abs(swing.z) > 0.01f) ++turnedOffTheXAxis;
    // Strength along z only: the swing has no z before the turn, so it is nothing at all.
    fixtures::ExpectVecNear(FirstShakeTarget(seed, Vec3(0.f, 0.f, 3.f), 90.f, true), Vec3(0.f), 1e-5f);
  }
  EXPECT_GT(turnedOffTheXAxis, 10) << "the turn about y moves an x swing into z";
}

TEST(ShakeTest, TheTopDrawGivesAFirstAngleOfZeroNotThreeSixty) {
  // This seed's first draw is the generator's largest value, which a closed range turns into exactly 360.
  constexpr uint64_t kTopDrawSeed = 3138459;
  Random::Seed(kTopDrawSeed);
  ASSERT_EQ(Random::Value(), 1.f);
  // Without randomness or a turn the first swing is (cos a, sin a, 0) times the strength; the large y strength
  // shows sin(360 degrees) in single precision (about -1.7e-7) as a visible offset.
  Vec3 swing = FirstShakeTarget(kTopDrawSeed, Vec3(1.f, 1e6f, 0.f), 0.f, false);
  EXPECT_EQ(swing.y, 0.f);
  EXPECT_NEAR(swing.x, 1.f, 1e-3f);
}

}  // namespace
}  // namespace burrow::engine
