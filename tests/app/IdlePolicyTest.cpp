// What the window loop does with a frame while nobody plays.
#include <gtest/gtest.h>

#include "app/IdlePolicy.h"

namespace burrow::app {
namespace {

using Situation = IdlePolicy::Situation;

// Frames of 1/60 s from `start` for `seconds`; how many of them may draw.
int DrawsOver(IdlePolicy& policy, double start, double seconds, Situation situation) {
  // The 1e-9 absorbs the rounding error that builds up in t, so ten seconds give 600 frames and
  // not a 601st. A true mayDraw counts as 1.
  int draws = 0;
  for (double t = start; t < start + seconds - 1e-9; t += 1.0 / 60.0) draws += policy.Decide(t, situation).mayDraw;
  return draws;
}

TEST(IdlePolicyTest, PausedOrInTheBackgroundTheWorldStandsStillAndTheLoopSleeps) {
  for (const Situation situation : {Situation{.paused = true}, Situation{.background = true},
                                    Situation{.background = true, .waitingScreen = true}}) {
    // A new policy for each situation, so nothing remembered from the one before can shape the
    // answer.
    IdlePolicy policy;
    const IdlePolicy::Decision decision = policy.Decide(0.0, situation);
    EXPECT_FALSE(decision.runWorld);
    EXPECT_TRUE(decision.sleepUntilEvent);
    EXPECT_TRUE(decision.mayDraw) << "a changed picture (uncovered, resized) is still drawn";
  }
}

TEST(IdlePolicyTest, TheRunDrawsEveryFrameEvenWithNobodyTouchingIt) {
  IdlePolicy policy;
  EXPECT_EQ(DrawsOver(policy, 0.0, 10.0, {}), 600);
}

TEST(IdlePolicyTest, AWaitingScreenLeftAloneDrawsTwentyPicturesASecondUntilTouched) {
  IdlePolicy policy;
  const Situation menu{.waitingScreen = true};
  // 120 frames are two seconds, so this also holds kQuietAfterSeconds at 2, where the next stretch
  // begins.
  EXPECT_EQ(DrawsOver(policy, 0.0, IdlePolicy::kQuietAfterSeconds, menu), 120) << "it comes up at full rate";
  // The tolerance of one allows for how the 1/20 s spacing falls on the 1/60 s frames at either
  // end.
  EXPECT_NEAR(DrawsOver(policy, 2.0, 3.0, menu), 60, 1) << "then 20 a second";
  EXPECT_TRUE(policy.Decide(5.0, {.waitingScreen = true, .input = true}).mayDraw);
  EXPECT_EQ(DrawsOver(policy, 5.0 + 1.0 / 60.0, 1.0, menu), 60) << "a touch brings every frame back";
  EXPECT_TRUE(policy.Decide(20.0, menu).runWorld) << "the world itself never slows down";
}

TEST(IdlePolicyTest, AScreenThatComesUpPlaysItsEntranceAtFullRate) {
  IdlePolicy policy;
  // Thirty seconds without input is far past the quiet limit, so a policy that counted only from
  // the last touch would already be slow at the first menu frame.
  DrawsOver(policy, 0.0, 30.0, {});  // a long run with nobody touching the screen
  EXPECT_EQ(DrawsOver(policy, 30.0, 1.0, {.waitingScreen = true}), 60) << "the finish screen slides in smoothly";
}

}  // namespace
}  // namespace burrow::app
