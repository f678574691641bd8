/*
 * Drives the field-of-view shaker by world frames and by direct time steps, and checks its offset,
 * its fading and its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/FieldOfViewShaker.h"

namespace burrow::engine {
namespace {

TEST(FieldOfViewShakerTest, ShakesWithinItsAmplitudeThenSettlesAtZero) {
  World world;
  auto& shaker = *world.CreateObject("camera").AddComponent<FieldOfViewShaker>();
  std::vector<float> published;
  shaker.SetOffsetSink([&](float offset) { published.push_back(offset); });
  EXPECT_FALSE(shaker.IsShaking());

  // The arguments are 0.5 s of shaking, an amplitude of 4 and 10 wobbles a second.
  shaker.StartShake(0.5f, 4.f, 10.f);
  EXPECT_TRUE(shaker.IsShaking());
  float largest = 0.f;
  for (int frame = 0; frame < 25; ++frame) {  // 0.4 s
    world.RunFrame(1.f / 60);
    largest = std::max(largest, std::fabs(shaker.CurrentOffset()));
    // The limit uses the time before this step, so it is slightly generous: 4 in the first frame,
    // and 4 * (1 - 0.4 / 0.5) = 0.8 in the last.
    EXPECT_LE(std::fabs(shaker.CurrentOffset()), 4.f * (1.f - frame / 60.f / 0.5f) + 1e-4) << "fades out";
  }
  EXPECT_TRUE(shaker.IsShaking());
  EXPECT_GT(largest, 2.f);

  // Ten more frames make 35 / 60 = 0.58 s, past the end.
  for (int frame = 0; frame < 10; ++frame) world.RunFrame(1.f / 60);
  EXPECT_FALSE(shaker.IsShaking());
  EXPECT_FLOAT_EQ(shaker.CurrentOffset(), 0.f);
  ASSERT_FALSE(published.empty());
  EXPECT_FLOAT_EQ(published.back(), 0.f) << "the camera is told the shake is over";
}

TEST(FieldOfViewShakerTest, StartingAgainRestartsAndDisablingStops) {
  World world;
  auto& shaker = *world.CreateObject("camera").AddComponent<FieldOfViewShaker>();
  shaker.duration = 0.2f;
  shaker.StartShake();
  shaker.Advance(0.15f);
  // Without a restart, 0.15 + 0.15 = 0.3 s would exceed the duration of 0.2 s.
  shaker.StartShake();
  shaker.Advance(0.15f);
  EXPECT_TRUE(shaker.IsShaking()) << "the second start began a full shake";
  shaker.SetEnabled(false);
  EXPECT_FALSE(shaker.IsShaking());
  EXPECT_FLOAT_EQ(shaker.CurrentOffset(), 0.f);
}

}  // namespace
}  // namespace burrow::engine
