/*
 * Plays the finish through to its final counts, then checks that a partly smashed row carries over
 * to the next level. The counts are read from independent places, the player record, the worm and
 * the blocks, which must agree. Progress passes between two finishes through the rig's surviving
 * manager and record, not through the destroyed blocks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/finish/FinishRig.h"

namespace burrow::game::finishtest {
namespace {

// The whole finish with the real head: the worm starts at 6 hit points and each smashed block costs one.
TEST(FinishRunTest, AWormWithBodyEnoughReachesTheChestAndWinsOneThatRunsOutKeepsGoingWithItsBlocksCounted) {
  struct Case {
    int rowLength;
    int smashed;
    bool victory;
  };
  // The row of 3 leaves 6 - 3 = 3 hit points. In the row of 10 the worm stops smashing after five,
  // with one point left.
  for (Case c : {Case{3, 3, true}, Case{10, 5, false}}) {
    FinishRig rig;
    rig.finishManager->blocksPerUpgradeLevel = {c.rowLength};
    const int before = rig.record->EarnedPoints();
    Finish& finish = rig.MakeFinish();
    rig.StartWorm(20.f, 10.f);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Top() == "FinishMenuState"; }, 10.f)) << c.rowLength;
    rig.Run(1.2f);  // coins still in flight land

    EXPECT_EQ(rig.track->IsVictory, c.victory) << c.rowLength;
    EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), c.smashed) << c.rowLength;
    EXPECT_EQ(rig.worm->WormHp(), 6 - c.smashed) << c.rowLength;
    int activated = 0;
    for (const DestructableFinishBlock* block : FinishRig::Blocks(finish)) activated += block->IsActivated() ? 1 : 0;
    EXPECT_EQ(activated, c.smashed) << c.rowLength;
    // The chest's coins are added on victory alone; block coins count either way.
    const int chest = c.victory ? rig.parameters->coinsPerChest : 0;
    EXPECT_EQ(rig.record->EarnedPoints(), before + c.smashed * rig.parameters->coinsPerFinishBlock + chest)
        << c.rowLength;
    EXPECT_TRUE(rig.FinishErrors().empty()) << c.rowLength;
  }
}

TEST(FinishRunTest, TheNextLevelsRowShowsTheBlocksSmashedBeforeAndResumesAfterThem) {
  FinishRig rig;
  Finish& first = rig.MakeFinish();
  std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(first);
  for (size_t i = 0; i < 3; ++i) blocks[i]->Blast();
  rig.world.DestroyImmediate(first.GetGameObject());  // the level scene goes

  Finish& next = rig.MakeFinish();
  blocks = FinishRig::Blocks(next);
  ASSERT_EQ(blocks.size(), 10u);
  EXPECT_FALSE(FinishRig::Parts(*blocks[2]).hit->ActiveSelf());
  EXPECT_TRUE(FinishRig::Parts(*blocks[3]).hit->ActiveSelf());
  // Three smashed blocks make index 3 the new first target.
  EXPECT_EQ(next.FirstBlockPosition(), blocks[3]->GetTransform().Position());
  EXPECT_EQ(rig.finishManager->GetFinish(), &next);
}

}  // namespace
}  // namespace burrow::game::finishtest
