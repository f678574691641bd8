/*
 * Finish blocks are blasted in a rig that runs game time, and their parts, coins, stored progress,
 * materials and effect on the worm are checked. A blast acts in two stages: the count and the swap
 * of the model for its halves show at once, while the payment, the halves' final pose and the
 * prize need time to run. That is why checks stand both directly after a blast and after a run.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/tween/Tweens.h"
#include "game/finish/FinishRig.h"

namespace burrow::game::finishtest {
namespace {

// The halves' pose relative to their block.
struct HalvesPose {
  Vec3 left;
  Vec3 right;
  engine::Quat leftRotation;
  engine::Quat rightRotation;
};

// Only the block's position is taken off, so offsets stay along the world axes and the rotations
// are world rotations. Blocks at different places in the row can thus be compared with one
// another.
HalvesPose PoseOf(const DestructableFinishBlock& block) {
  const FinishRig::BlockParts parts = FinishRig::Parts(block);
  const Vec3 origin = block.GetTransform().Position();
  return {parts.left->GetTransform().Position() - origin, parts.right->GetTransform().Position() - origin,
          parts.left->GetTransform().Rotation(), parts.right->GetTransform().Rotation()};
}

TEST(FinishBlockTest, ASmashedBlockCountsAtOnceAndPaysOneCoinWhenItLandsAndOnlyOnce) {
  FinishRig rig;
  rig.record->SetEarnedPoints(100);
  Finish& finish = rig.MakeFinish();
  DestructableFinishBlock& block = *FinishRig::Blocks(finish).at(0);
  const FinishRig::BlockParts parts = FinishRig::Parts(block);

  block.Blast();
  EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), 1) << "stored at once";
  EXPECT_FALSE(parts.model->ActiveSelf());
  EXPECT_FALSE(parts.hit->ActiveSelf()) << "no further contacts";
  EXPECT_TRUE(parts.left->ActiveSelf() && parts.right->ActiveSelf());
  EXPECT_EQ(rig.CoinsInFlight(), 1);
  EXPECT_EQ(rig.record->EarnedPoints(), 100) << "nothing is paid before the coin lands";

  // Long enough for the coin to land, which turns 100 points into 110.
  rig.Run(1.2f);
  EXPECT_EQ(rig.CoinsInFlight(), 0);
  EXPECT_EQ(rig.record->EarnedPoints(), 110);
  EXPECT_EQ(rig.overlay->pointsAmountText->Text(), "110");

  // A second blast must launch no coin and leave the count at 1; the run after it would expose a
  // late payment.
  block.Blast();
  EXPECT_EQ(rig.CoinsInFlight(), 0);
  rig.Run(1.2f);
  EXPECT_EQ(rig.record->EarnedPoints(), 110);
  EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), 1);
  EXPECT_TRUE(rig.FinishErrors().empty());
}

TEST(FinishBlockTest, SmashedHalvesFlyFourMetresApartAndSettleInTheDissolvedPose) {
  FinishRig rig;
  // With one block stored as smashed, block 0 is laid out already split and block 1 intact, so one
  // row shows both ways to reach the same pose.
  rig.record->SetBlocksForCurrentUpgradeLevel(1);
  Finish& finish = rig.MakeFinish();
  const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
  const HalvesPose before = PoseOf(*blocks[1]);

  blocks[1]->Blast();
  rig.Run(0.5f);
  // Half a second in, the left half must still be more than 10 degrees from its final rotation,
  // which rules out a jump straight to the end.
  EXPECT_GT(engine::Angle(PoseOf(*blocks[1]).leftRotation, engine::Euler(0.2f, -85.f, 2.f)), 10.f)
      << "still tumbling";
  rig.Run(1.2f);

  const HalvesPose smashed = PoseOf(*blocks[1]);
  const HalvesPose dissolved = PoseOf(*blocks[0]);
  // Both blocks are measured against block 1's intact pose, since block 0 was split from the start
  // and has none of its own to compare with.
  for (const HalvesPose* pose : {&smashed, &dissolved}) {
    EXPECT_NEAR(glm::distance(pose->left, before.left + Vec3(-4.f, 0.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(pose->right, before.right + Vec3(4.f, 0.f, 0.f)), 0.f, 1e-4f);
    EXPECT_LT(engine::Angle(pose->leftRotation, engine::Euler(0.2f, -85.f, 2.f)), 0.05f);
    EXPECT_LT(engine::Angle(pose->rightRotation, engine::Euler(0.2f, 85.f, 2.f)), 0.05f);
  }
}

TEST(FinishBlockTest, EachBlockHasOneColourForItsThreePartsAndColouringItTouchesNoOther) {
  FinishRig rig;
  Finish& finish = rig.MakeFinish();
  const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
  std::set<const engine::Material*> materials;
  for (const DestructableFinishBlock* block : blocks) {
    materials.insert(block->MaterialInstance().get());
    for (const auto& renderer : {block->MainModelMeshRenderer, block->RightCellMeshRenderer, block->LeftCellMeshRenderer}) {
      ASSERT_EQ(renderer->SharedMaterials().size(), 1u);
      EXPECT_EQ(renderer->SharedMaterials()[0], block->MaterialInstance());
    }
  }
  // The set drops repeated pointers, so a material shared by two blocks would leave it smaller
  // than the row.
  EXPECT_EQ(materials.size(), blocks.size()) << "one copy per block";
  EXPECT_NE(blocks[0]->meshMaterial->GetColor("_BaseColor"), blocks[0]->MaterialInstance()->GetColor("_BaseColor"))
      << "the source material keeps its colour";

  const Color before = blocks[1]->MaterialInstance()->GetColor("_BaseColor");
  blocks[0]->SetColor(Color{0.f, 1.f, 0.f, 1.f});
  EXPECT_EQ(blocks[0]->MainModelMeshRenderer->SharedMaterials()[0]->GetColor("_BaseColor"), Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(blocks[0]->LeftCellMeshRenderer->SharedMaterials()[0]->GetColor("_BaseColor"), Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(blocks[1]->MaterialInstance()->GetColor("_BaseColor"), before);
}

TEST(FinishBlockTest, OnlyTheRowsLastBlockStopsTheWormsEffectsAndStartsThePrize) {
  FinishRig rig;
  // A row of three makes index 2 the last block.
  rig.finishManager->blocksPerUpgradeLevel = {3};
  Finish& finish = rig.MakeFinish();
  rig.StartWorm(0.f);
  engine::GameObject& trails = rig.world.CreateObject("Trails", &rig.worm->GetTransform());
  rig.worm->_speedTrailsParticleFinish = trails.AddComponent<engine::ParticleSystem>();
  const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);

  blocks[0]->Blast();
  blocks[1]->Blast();
  // Two seconds is well past the 0.6 s in which the prize stops the worm further down, so a prize
  // started too early would show here.
  rig.Run(2.f);
  EXPECT_TRUE(trails.ActiveSelf());
  EXPECT_TRUE(rig.follower->Follow()) << "no prize sequence";
  EXPECT_FALSE(engine::Tweens::IsTweening(finish.LootBox()->top.Get()->GetTransform()));

  blocks[2]->Blast();
  EXPECT_FALSE(trails.ActiveSelf());
  rig.Run(0.6f);
  EXPECT_FALSE(rig.follower->Follow()) << "the prize sequence stopped the worm";
}

}  // namespace
}  // namespace burrow::game::finishtest
