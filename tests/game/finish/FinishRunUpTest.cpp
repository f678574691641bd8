/*
 * Drives the run-up between the finish's trigger and its first block, where taps change the speed
 * and shake the view. The tap prompt marks both ends of that stretch, so the tests wait on it
 * instead of counting frames.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "game/finish/FinishRig.h"

namespace burrow::game::finishtest {
namespace {

TEST(FinishRunUpTest, TapsSpeedTheWormUpOneStepPastTheCapAndTheRowIsSmashedAtTheEntrySpeed) {
  FinishRig rig;
  Finish& finish = rig.MakeFinish();
  rig.StartWorm(20.f, 10.f);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.tapText->GetGameObject().ActiveSelf(); }, 2.f))
      << "entering the run-up shows the tap prompt";

  EXPECT_FALSE(rig.steering->IsInputEnabled()) << "new swipes no longer steer";
  EXPECT_TRUE(engine::Tweens::IsTweening(finish.LootBox()->GetTransform())) << "the chest shakes";
  engine::ParticleSystem* trails = rig.worm->_speedTrailsParticleFinish.Get();
  ASSERT_NE(trails, nullptr);
  EXPECT_EQ(trails->GetTransform().Parent(), &rig.worm->GetTransform());
  EXPECT_FLOAT_EQ(finish.BaseWormSpeed(), 20.f);

  // Each step multiplies by 1.1: 20, 22, 24.2, 26.62. The third tap still counts because 24.2 is
  // not past the cap; the fourth changes nothing.
  for (float expected : {22.f, 24.2f, 26.62f, 26.62f}) {
    rig.finishManager->TapButtonClick();
    EXPECT_NEAR(rig.follower->FollowSpeed(), expected, 1e-4f);
  }

  ASSERT_TRUE(rig.RunUntil([&] { return !rig.tapText->GetGameObject().ActiveSelf(); }, 2.f))
      << "reaching the blocks hides the prompt";
  EXPECT_FLOAT_EQ(rig.follower->FollowSpeed(), 20.f);
  EXPECT_LT(rig.head->GetTransform().Position().z, finish.FirstBlockPosition().z) << "left before the first block";
}

TEST(FinishRunUpTest, ATapShakesTheFieldOfViewWithoutRestartingAShakeInProgress) {
  FinishRig rig;
  rig.MakeFinish();
  rig.shaker->duration = 0.4f;
  rig.finishManager->TapButtonClick();
  EXPECT_TRUE(rig.shaker->IsShaking());
  rig.Run(0.3f);
  rig.finishManager->TapButtonClick();
  // Now 0.45 s after the first tap. A shake restarted at 0.3 s would last until 0.7 s and still be
  // running.
  rig.Run(0.15f);
  EXPECT_FALSE(rig.shaker->IsShaking()) << "the first shake ran its 0.4 s and ended";
  rig.finishManager->TapButtonClick();
  EXPECT_TRUE(rig.shaker->IsShaking());
}

}  // namespace
}  // namespace burrow::game::finishtest
