/*
 * A row of one block is blasted to start the prize, and the sequence is followed on the clock: the
 * worm stops, the chest opens, coins leave one by one and the finish menu comes up. Times add up
 * from the blast, so each run in a test continues from where the one before it ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Maths.h"
#include "engine/tween/Tweens.h"
#include "game/finish/FinishRig.h"

namespace burrow::game::finishtest {
namespace {

// A child that is not found gives null, which lets the tests check for absence as well as
// presence.
engine::GameObject* ChildNamed(const engine::Transform& parent, const char* name) {
  engine::Transform* child = parent.Find(name);
  return child ? &child->GetGameObject() : nullptr;
}

TEST(FinishPrizeTest, TheLastBlockOpensTheChestPaysTenCoinFlightsAndEndsInAVictory) {
  struct Case {
    int coinsPerChest;
    int paid;  // by the chest, all ten flights together
  };
  // The amount is split over ten flights in whole points: 505 gives 50 each, so 500 is paid and 5
  // is dropped, and 9 gives 0 each.
  for (Case c : {Case{500, 500}, Case{505, 500}, Case{9, 0}}) {
    FinishRig rig;
    rig.parameters->coinsPerChest = c.coinsPerChest;
    rig.finishManager->blocksPerUpgradeLevel = {1};
    Finish& finish = rig.MakeFinish();
    rig.StartWorm(0.f);
    // Input is switched on first, so that finding it off later proves the prize sequence did it.
    rig.steering->ActivateInput();
    const int before = rig.record->EarnedPoints();
    const TreasureChest& chest = *finish.LootBox();
    const engine::Transform& lid = chest.top.Get()->GetTransform();
    const Vec3 lidClosed = lid.LocalPosition();

    FinishRig::Blocks(finish).at(0)->Blast();
    rig.Run(0.4f);
    EXPECT_TRUE(rig.follower->Follow()) << "the worm runs on for half a second";
    // This brings the time since the blast to 0.6 s, just past the half second after which the
    // worm stops.
    rig.Run(0.2f);
    EXPECT_FALSE(rig.follower->Follow());
    EXPECT_FALSE(rig.steering->IsInputEnabled());
    EXPECT_EQ(lid.LocalPosition(), lidClosed) << "the chest opens a second later";

    // At 1.6 s the chest has opened, as that happens about 1.5 s after the blast.
    rig.Run(1.f);
    EXPECT_NE(ChildNamed(chest.GetTransform(), "ChestOpen"), nullptr) << "the burst plays above the chest";
    EXPECT_EQ(ChildNamed(rig.camera->GetTransform(), "Confetti"), nullptr) << "not under the inner camera";
    engine::GameObject* confetti = ChildNamed(rig.follow->GetTransform(), "Confetti");
    ASSERT_NE(confetti, nullptr) << "confetti under the tracker's follow camera rig";
    EXPECT_EQ(confetti->GetTransform().LocalPosition(), Vec3(-25.f, -18.f, 19.f));
    EXPECT_EQ(confetti->GetTransform().LocalScale(), Vec3(6.f));

    ASSERT_TRUE(rig.RunUntil([&] { return rig.Top() == "FinishMenuState"; }, 4.f));
    EXPECT_TRUE(rig.track->IsVictory) << "the worm went all the way";
    EXPECT_NEAR(glm::distance(lid.LocalPosition(), Vec3(-0.08f, 0.25f, 0.f)), 0.f, 1e-4f);
    EXPECT_LT(engine::Angle(lid.LocalRotation(), engine::Euler(0.f, 0.f, -60.f)), 0.05f);

    rig.Run(1.2f);  // the last coins land on the finish screen
    // The block's own coin is paid on top of the chest, so a chest worth 9 still leaves the total
    // higher by coinsPerFinishBlock.
    EXPECT_EQ(rig.record->EarnedPoints(), before + rig.parameters->coinsPerFinishBlock + c.paid) << c.coinsPerChest;
    EXPECT_TRUE(rig.FinishErrors().empty());
  }
}

TEST(FinishPrizeTest, TheChestLeavesTenCoinsATenthOfASecondApartAfterItOpens) {
  FinishRig rig;
  rig.finishManager->blocksPerUpgradeLevel = {1};
  Finish& finish = rig.MakeFinish();
  FinishRig::Blocks(finish).at(0)->Blast();
  rig.Run(1.2f);  // the block's own coin has landed
  ASSERT_EQ(rig.CoinsInFlight(), 0);
  // Waiting for the first chest coin, not for a fixed time, lines the samples below up with its
  // departure.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.CoinsInFlight() == 1; }, 1.f));
  std::vector<int> counts;
  for (int i = 0; i < 8; ++i) {  // the first coin lands 0.9 s to 1 s after it left
    rig.Run(0.1f);
    counts.push_back(rig.CoinsInFlight());
  }
  // The count grows by one at each step from the first coin. It stops at nine because the tenth
  // coin leaves about 0.9 s after the first, when the first may already be landing.
  EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace burrow::game::finishtest
