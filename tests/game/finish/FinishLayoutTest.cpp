/*
 * Each test writes stored progress or the manager's tables into a fresh rig, then has it make the
 * finish, and reads back the row, the run-up zone, the camera trigger and the chest. The order
 * matters, because the layout is worked out from the values present when the finish is made. The
 * upgrade level picks the row length and the chest, and the stored block count decides how many
 * blocks start out split. Values out of range and empty tables must still give a playable row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "game/finish/FinishRig.h"

namespace burrow::game::finishtest {
namespace {

// A missing chest becomes a dash, so a comparison fails with a readable message instead of
// following a null pointer.
std::string PrizeName(const Finish& finish) {
  const TreasureChest* chest = finish.LootBox();
  return chest ? chest->GetGameObject().Name() : "-";
}

// All four parts must agree, so a half-switched block does not count. A block that was just
// blasted has the same parts showing; IsActivated is what tells the two apart.
bool IsDissolved(const DestructableFinishBlock& block) {
  const FinishRig::BlockParts parts = FinishRig::Parts(block);
  return !parts.model->ActiveSelf() && !parts.hit->ActiveSelf() && parts.left->ActiveSelf() && parts.right->ActiveSelf();
}

TEST(FinishLayoutTest, RowLengthAndChestFollowTheUpgradeLevelAndTheLastEntriesRepeat) {
  struct Case {
    int storedLevel;
    int blocks;
    const char* chest;
  };
  // Levels count from 1: level 1 takes the first entry and level 2 the second. Levels 3 and 9 lie
  // past the end and repeat the last entry, while level 0 falls back to the first.
  for (Case c : {Case{1, 10, "ChestA"}, Case{2, 15, "ChestB"}, Case{3, 15, "ChestB"}, Case{9, 15, "ChestB"},
                 Case{0, 10, "ChestA"}}) {
    FinishRig rig;
    rig.record->SetCurrentUpgradeLevel(c.storedLevel);
    Finish& finish = rig.MakeFinish();
    EXPECT_EQ(rig.finishManager->GetBlocksAmountPerLevel(), c.blocks) << "level " << c.storedLevel;
    EXPECT_EQ(FinishRig::Blocks(finish).size(), static_cast<size_t>(c.blocks)) << "level " << c.storedLevel;
    EXPECT_EQ(PrizeName(finish), c.chest) << "level " << c.storedLevel;
    EXPECT_TRUE(rig.FinishErrors().empty());
  }

  // The two tables are looked up on their own: one chest serves every level.
  FinishRig rig;
  rig.record->SetCurrentUpgradeLevel(2);
  // With a single prize left, level 2 still takes its 15 blocks from the second row entry, but its
  // chest from the only prize entry.
  rig.finishManager->prizePerUpgradeLevel.resize(1);
  Finish& finish = rig.MakeFinish();
  EXPECT_EQ(FinishRig::Blocks(finish).size(), 15u);
  EXPECT_EQ(PrizeName(finish), "ChestA");
}

TEST(FinishLayoutTest, BlocksSmashedInEarlierRunsShowSplitAndTheRowResumesAtTheFirstIntactOne) {
  FinishRig rig;
  rig.record->SetBlocksForCurrentUpgradeLevel(4);
  Finish& finish = rig.MakeFinish();
  const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
  ASSERT_EQ(blocks.size(), 10u);

  for (int i = 0; i < 10; ++i) {
    // Blocks stand half a metre apart, the first one a run-up behind the finish origin. Block 4,
    // for example, lies 2 m beyond block 0.
    const Vec3 expected(0.f, 0.f, FinishRig::kFinishZ + FinishRig::kRunUp + 0.5f * static_cast<float>(i));
    EXPECT_EQ(blocks[static_cast<size_t>(i)]->GetTransform().Position(), expected) << "block " << i;
    EXPECT_EQ(IsDissolved(*blocks[static_cast<size_t>(i)]), i < 4) << "block " << i;
    EXPECT_EQ(blocks[static_cast<size_t>(i)]->IsLastFinishBlock(), i == 9) << "block " << i;
    EXPECT_FALSE(blocks[static_cast<size_t>(i)]->IsActivated()) << "dissolving is not smashing";
  }
  const Vec3 first = blocks[4]->GetTransform().Position();
  // The first block here means the first intact one: with four stored as smashed that is index 4,
  // not index 0.
  EXPECT_EQ(finish.FirstBlockPosition(), first);
  EXPECT_EQ(finish.LastBlockPosition(), blocks[9]->GetTransform().Position());
  EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), 4) << "laying out counts nothing";

  // The run-up reaches from the finish origin to 1.5 m before block 4; the camera switches 3.5 m before it.
  const float depth = first.z - FinishRig::kFinishZ - 1.5f;
  // Block 4 is 2 m further than block 0, so the depth comes to the run-up plus 0.5 m.
  EXPECT_FLOAT_EQ(rig.zone->Size().z, depth);
  EXPECT_FLOAT_EQ(rig.zone->Size().x, 8.f) << "width and height stay as the scene has them";
  // A centre at half the depth puts the near face of the zone at its own origin, so a change of
  // depth moves only the far face.
  EXPECT_EQ(rig.zone->Center(), Vec3(0.f, 0.f, depth / 2.f));
  EXPECT_EQ(finish.cameraMoveTrigger->GetTransform().Position(), first - Vec3(0.f, 0.f, 3.5f));

  // The chest stands 12 m behind the last block, turned to face the worm.
  const TreasureChest* chest = finish.LootBox();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->GetTransform().Parent(), &finish.GetTransform());
  EXPECT_EQ(chest->GetTransform().Position(), finish.LastBlockPosition() + Vec3(0.f, 0.f, 12.f));
  // The angle between the rotations is compared because a quaternion and its negative describe the
  // same turn.
  EXPECT_LT(engine::Angle(chest->GetTransform().Rotation(), engine::Euler(0.f, 180.f, 0.f)), 0.01f);
}

TEST(FinishLayoutTest, ARowAlreadySmashedWhenTheLevelLoadsStartsTheNextUpgradeLevelUnsplit) {
  // Equal: the app closed before the finish screen moved the level on. Beyond: the table got shorter.
  for (int stored : {10, 12}) {
    FinishRig rig;
    rig.record->SetBlocksForCurrentUpgradeLevel(stored);
    Finish& finish = rig.MakeFinish();
    EXPECT_EQ(rig.record->CurrentUpgradeLevel(), 2) << stored;
    EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), 0) << stored;
    const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
    ASSERT_EQ(blocks.size(), 15u) << stored;
    for (const DestructableFinishBlock* block : blocks) EXPECT_FALSE(IsDissolved(*block)) << stored;
    EXPECT_TRUE(blocks.back()->IsLastFinishBlock());
    EXPECT_EQ(finish.FirstBlockPosition(), blocks.front()->GetTransform().Position());
    EXPECT_EQ(PrizeName(finish), "ChestB") << stored;
  }
}

// A damaged record must neither pay the chest twice for one row nor wrap the upgrade level round.
TEST(FinishLayoutTest, StoredProgressOutsideItsRangePlaysAsTheNearestSoundValue) {
  FinishRig rig;
  // A negative count is laid out as zero, so all ten blocks are intact.
  rig.record->SetBlocksForCurrentUpgradeLevel(-5);
  Finish& finish = rig.MakeFinish();
  const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
  ASSERT_EQ(blocks.size(), 10u);
  for (const DestructableFinishBlock* block : blocks) EXPECT_FALSE(IsDissolved(*block));
  EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), -5) << "laying out leaves the stored value as it is";
  for (DestructableFinishBlock* block : blocks) block->Blast();
  // Counting on from the stored -5 would end at 5 and leave the row incomplete after its last
  // block; counting from zero reaches 10.
  EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), 10);
  rig.finishManager->TryUpdateUpgradeLevel();
  EXPECT_EQ(rig.record->CurrentUpgradeLevel(), 2) << "the one row smashed moves the level on";
  EXPECT_EQ(rig.record->BlocksForCurrentUpgradeLevel(), 0);

  FinishRig top;
  // This is the largest 32-bit signed value, so adding one to the level would overflow. The level
  // must stay put while the block count still returns to zero, and the row length comes from the
  // last table entry.
  top.record->SetCurrentUpgradeLevel(2147483647);
  top.record->SetBlocksForCurrentUpgradeLevel(2147483647);
  Finish& last = top.MakeFinish();
  EXPECT_EQ(top.record->CurrentUpgradeLevel(), 2147483647) << "a complete row at the top level stays at the top";
  EXPECT_EQ(top.record->BlocksForCurrentUpgradeLevel(), 0);
  EXPECT_EQ(FinishRig::Blocks(last).size(), 15u);
}

TEST(FinishLayoutTest, BlockColoursRunFromTheFirstStepOfTheGradientToItsEnd) {
  struct Case {
    int blocks;
    std::vector<float> at;  // where on the red-to-blue ramp each block's colour comes from
  };
  // Block i takes its colour from (i + 1) / count. With four blocks the first sits at 1 / 4 = 0.25
  // and the last at 1; a single block gets 1 / 1, the end of the ramp.
  for (const Case& c : {Case{4, {0.25f, 0.5f, 0.75f, 1.f}}, Case{1, {1.f}}}) {
    FinishRig rig;
    rig.finishManager->blocksPerUpgradeLevel = {c.blocks};
    Finish& finish = rig.MakeFinish();
    const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
    ASSERT_EQ(blocks.size(), c.at.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      const Color color = blocks[i]->MaterialInstance()->GetColor("_BaseColor");
      // Along the ramp red falls as blue rises: at 0.25 red is 0.75 and blue is 0.25.
      EXPECT_NEAR(color.r, 1.f - c.at[i], 1e-5f) << c.blocks << " blocks, block " << i;
      EXPECT_NEAR(color.b, c.at[i], 1e-5f) << c.blocks << " blocks, block " << i;
    }
  }
  // A row of one: that block is both where the run-up ends and the one that opens the chest.
  FinishRig rig;
  rig.finishManager->blocksPerUpgradeLevel = {1};
  Finish& finish = rig.MakeFinish();
  const DestructableFinishBlock* only = FinishRig::Blocks(finish).at(0);
  EXPECT_TRUE(only->IsLastFinishBlock());
  EXPECT_EQ(finish.FirstBlockPosition(), only->GetTransform().Position());
  EXPECT_EQ(finish.LastBlockPosition(), only->GetTransform().Position());
}

TEST(FinishLayoutTest, WithoutAFinishManagerTheFinishLaysOutOneBlockAndTheDefaultChest) {
  FinishRig rig;
  // Three stored blocks would split the only block here if the count were applied without a
  // manager.
  rig.record->SetBlocksForCurrentUpgradeLevel(3);
  Finish& finish = rig.MakeFinish(FinishRig::kRunUp, false);
  const std::vector<DestructableFinishBlock*> blocks = FinishRig::Blocks(finish);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_FALSE(IsDissolved(*blocks[0])) << "stored progress belongs to the manager's row";
  EXPECT_TRUE(blocks[0]->IsLastFinishBlock());
  EXPECT_EQ(PrizeName(finish), "DefaultChest");
  EXPECT_TRUE(rig.FinishErrors().empty());
}

TEST(FinishLayoutTest, BrokenFinishDataIsReportedAndNeverStopsTheLevel) {
  {
    // A row without blocks could never be completed: it is laid out with one.
    FinishRig rig;
    // The zero is raised to one block and the log names the table and the value it gave.
    rig.finishManager->blocksPerUpgradeLevel = {0};
    Finish& finish = rig.MakeFinish();
    EXPECT_EQ(FinishRig::Blocks(finish).size(), 1u);
    EXPECT_TRUE(rig.log.ContainsSubstring("blocksPerUpgradeLevel gives 0 blocks"));
  }
  {
    FinishRig rig;
    // Both tables are emptied together, so each fallback has to work without the other and leave
    // its own message.
    rig.finishManager->blocksPerUpgradeLevel.clear();
    rig.finishManager->prizePerUpgradeLevel.clear();
    Finish& finish = rig.MakeFinish();
    EXPECT_EQ(FinishRig::Blocks(finish).size(), 1u);
    EXPECT_EQ(PrizeName(finish), "DefaultChest");
    EXPECT_TRUE(rig.log.ContainsSubstring("blocksPerUpgradeLevel is empty"));
    EXPECT_TRUE(rig.log.ContainsSubstring("prizePerUpgradeLevel is empty"));
  }
  {
    FinishRig rig;
    engine::GameObject& object = rig.world.CreateObject("BareFinish");
    object.AddComponent<Finish>();  // no templates, no trigger
    // The message must be there as soon as the component is added, before a frame has run. The
    // short run afterwards shows that a finish with nothing set up also gets through its updates.
    EXPECT_TRUE(rig.log.ContainsSubstring("finishBlocks is empty"));
    rig.Run(0.1f);
  }
}

}  // namespace
}  // namespace burrow::game::finishtest
