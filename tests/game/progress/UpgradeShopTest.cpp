/*
 * Checks the upgrade shop as a whole: what its buttons show, when they can be clicked, and what a
 * purchase changes. Each test first sets the stored points and levels, then opens the shop, which
 * builds the panel in code and runs one frame. Purchases call the item manager's click handler
 * directly, so the handler's own conditions are tested apart from the button's clickable state.
 * Results are read from the record, the labels and the analytics events.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "fixtures/GameServices.h"
#include "game/GameTypes.h"
#include "game/progress/PlayerData.h"
#include "game/progress/UpgradeItemManager.h"
#include "game/progress/UpgradeMenu.h"
#include "game/progress/WorldParametersManager.h"

namespace burrow::game {
namespace {

using Item = Enums::UpgradeItem;

// These pointers do not own anything; the components belong to objects in the test's world.
struct ShopButton {
  UpgradeItemManager* manager = nullptr;
  engine::Button* button = nullptr;
  engine::Label* level = nullptr;
  engine::Label* price = nullptr;
};

// A panel with the three upgrade buttons, each with its button on a child, as the menu lays them out.
class UpgradeShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();  // messages reach behaviours through their registered methods
    RegisterGameTypes();
    record = &PlayerData::Ensure();
    world.CreateObject("WorldParameters").AddComponent<WorldParametersManager>();
    balance = world.CreateObject("Balance").AddComponent<engine::Label>();
  }
  // Builds the panel and runs one frame so every button sets itself up.
  void OpenShop() {
    engine::GameObject& panel = world.CreateObject("Shop");
    panel.AddComponent<UpgradeMenu>();
    for (Item item : {Item::Speed, Item::Strength, Item::MagnetPower}) {
      engine::GameObject& slot = world.CreateObject(Enums::NameOf(item), &panel.GetTransform());
      // The item's number is the index here, so the tests can use 0 for speed, 1 for strength and
      // 2 for magnet power.
      ShopButton& entry = buttons[static_cast<int>(item)];
      entry.manager = slot.AddComponent<UpgradeItemManager>();
      // The manager is never handed this button, unlike its labels, so it has to find it among its
      // children.
      entry.button = world.CreateObject("Button", &slot.GetTransform()).AddComponent<engine::Button>();
      entry.level = world.CreateObject("Level", &slot.GetTransform()).AddComponent<engine::Label>();
      entry.price = world.CreateObject("Price", &slot.GetTransform()).AddComponent<engine::Label>();
      entry.manager->upgradeItem = item;
      entry.manager->levelText = entry.level;
      entry.manager->priceText = entry.price;
      entry.manager->pointsAmountText = balance;
    }
    // The item and labels are assigned after the manager is added, so set-up has to wait for this
    // frame to see them. Points and levels must be stored before it as well.
    world.RunFrame(1.f / 60.f);
  }
  const std::vector<engine::AnalyticsRecord>& Sent() {
    // Events wait in a buffer until they are sent, so it is flushed before the list is read.
    // Calling this repeatedly does not add entries by itself.
    engine::AnalyticsClient::Instance().SendEventsBuffer();
    return engine::AnalyticsClient::Instance().SentEvents();
  }

  // Members are built in this order and destroyed in reverse, so the services exist before the
  // world and outlast it.
  fixtures::GameServices services;
  engine::World world;
  PlayerData* record = nullptr;
  engine::Label* balance = nullptr;
  ShopButton buttons[3];
};

TEST_F(UpgradeShopTest, ButtonIsClickableOnlyWithMorePointsThanThePrice) {
  struct Case {
    int points;
    bool clickable;
  };
  for (const Case& c : {Case{100, false}, Case{101, true}, Case{0, false}, Case{-5, false}}) {
    record->SetEarnedPoints(c.points);
    // Each case adds another panel to the same world, and the entries in buttons then point to the
    // newest one.
    OpenShop();
    const ShopButton& speed = buttons[0];
    // The label shows one more than the stored level, so a stored 0 appears as Level 1.
    EXPECT_EQ(speed.level->Text(), "Level 1");
    EXPECT_EQ(speed.price->Text(), "100");
    EXPECT_EQ(speed.button->Interactable(), c.clickable) << c.points << " points";
  }
}

TEST_F(UpgradeShopTest, BuyingSpeedTakesThePriceRaisesTheLevelAndRechecksEveryButton) {
  record->SetEarnedPoints(130);
  OpenShop();
  // 130 points are enough for any one item at 100. After the purchase 30 are left, so the strength
  // and magnet buttons must switch off too, although neither was clicked.
  ASSERT_TRUE(buttons[1].button->Interactable());
  buttons[0].manager->OnUpgradeButtonClick();

  EXPECT_EQ(record->EarnedPoints(), 30);
  EXPECT_EQ(record->GetUpgradeLevel(Item::Speed), 1);
  EXPECT_EQ(buttons[0].level->Text(), "Level 2");
  EXPECT_EQ(buttons[0].price->Text(), "125");
  EXPECT_EQ(buttons[1].price->Text(), "100") << "other upgrades keep their price";
  EXPECT_EQ(balance->Text(), "30");
  for (const ShopButton& entry : buttons) EXPECT_FALSE(entry.button->Interactable());
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].name, "Upgrade");
  // The reported level is the one shown to the player, 2, not the stored 1.
  const engine::AnalyticsParams expected = {{"UpgradeItem", "Speed"}, {"Level", 2}};
  EXPECT_EQ(Sent()[0].params, expected);
}

TEST_F(UpgradeShopTest, ExactlyThePriceBuysWhenCalledAndTooFewPointsDoNothing) {
  record->SetEarnedPoints(100);
  OpenShop();
  // With exactly 100 points the button is not clickable, yet the handler sells: the button asks
  // for more than the price, the handler only for enough to pay it.
  buttons[2].manager->OnUpgradeButtonClick();
  EXPECT_EQ(record->EarnedPoints(), 0);
  EXPECT_EQ(record->GetUpgradeLevel(Item::MagnetPower), 1);

  buttons[2].manager->OnUpgradeButtonClick();  // 0 points against a price of 125
  EXPECT_EQ(record->EarnedPoints(), 0);
  EXPECT_EQ(record->GetUpgradeLevel(Item::MagnetPower), 1);
  EXPECT_EQ(Sent().size(), 1u) << "a refused click reports nothing";
}

TEST_F(UpgradeShopTest, TheShopSellsUpToTheTopLevelAndAStoredLevelBeyondItIsShownAsStored) {
  record->SetEarnedPoints(1000000);
  // One purchase short of the top: the stored level goes from 24 to 25 and the label reads 26.
  // That step costs 100 + 25 * 300 = 7600, so the points are ample and only the level limit can
  // stop the second click.
  record->SetSpeedMultiplierLevel(PlayerData::kMaxUpgradeLevel - 1);
  record->SetStrengthMultiplierLevel(2147483647);
  OpenShop();
  ASSERT_TRUE(buttons[0].button->Interactable());
  buttons[0].manager->OnUpgradeButtonClick();
  EXPECT_EQ(record->GetUpgradeLevel(Item::Speed), PlayerData::kMaxUpgradeLevel);
  EXPECT_EQ(buttons[0].level->Text(), "Level 26");
  EXPECT_EQ(buttons[0].price->Text(), UpgradeItemManager::kSoldOutText);
  EXPECT_FALSE(buttons[0].button->Interactable());
  // This local number hides the fixture's label of the same name for the rest of the test.
  const int balance = record->EarnedPoints();
  buttons[0].manager->OnUpgradeButtonClick();
  EXPECT_EQ(record->GetUpgradeLevel(Item::Speed), PlayerData::kMaxUpgradeLevel);
  EXPECT_EQ(record->EarnedPoints(), balance) << "nothing is sold past the top";

  // Adding one to this stored level would not fit in an int, so the label shows the number itself.
  EXPECT_EQ(buttons[1].level->Text(), "Level 2147483647");
  EXPECT_EQ(buttons[1].price->Text(), UpgradeItemManager::kSoldOutText);
  EXPECT_FALSE(buttons[1].button->Interactable());
  // Being sold out is decided for each item: magnet power is still at level 0 and remains for
  // sale.
  EXPECT_TRUE(buttons[2].button->Interactable());
}

}  // namespace
}  // namespace burrow::game
