/*
 * Checks the player's saved progress: its defaults, the keys it is stored under, its counters, and
 * the upgrade prices and multipliers worked out from it. Every fixture test gets an empty
 * in-memory store, and the record reads and writes through whichever store is current, so values
 * can be checked from either side. A second fixture adds a live parameters object, whose tuning
 * the price and multiplier tests change. Boundary cases separate arithmetic that saturates from
 * arithmetic that wraps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <limits>
#include <memory>

#include "engine/core/World.h"
#include "engine/services/MemoryPreferencesStore.h"
#include "engine/services/Preferences.h"
#include "game/progress/PlayerData.h"
#include "game/progress/WorldParametersManager.h"

namespace burrow::game {
namespace {

using Item = Enums::UpgradeItem;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
// This value matches none of the three upgrade items. It is used to check the fallbacks: level 1,
// price 0, multiplier 1, and no effect when it is upgraded.
const auto kOutsideItem = static_cast<Item>(7);

class PlayerDataTest : public testing::Test {
 protected:
  void SetUp() override {
    // The memory store has to be in place before the record is created or read, so that no test
    // sees values from a real installation or from the test before it. Creating keeps an existing
    // record, so it is the new store that resets the values.
    engine::Preferences::Set(std::make_unique<engine::MemoryPreferencesStore>());
    PlayerData::Create();
    record = PlayerData::Instance();
    ASSERT_NE(record, nullptr);
  }
  void TearDown() override { engine::Preferences::Set(nullptr); }

  engine::PreferencesStore& Store() { return engine::Preferences::Instance(); }

  // Used for a new store and again after ClearState, so both must agree. Level counters start at
  // 1, while the three item upgrade levels start at 0.
  void ExpectDefaults() {
    EXPECT_EQ(record->CurrentLevel(), 1);
    EXPECT_EQ(record->CurrentDisplayedLevel(), 1);
    EXPECT_EQ(record->EarnedPoints(), 0);
    EXPECT_TRUE(record->IsVibrationActive());
    EXPECT_EQ(record->LevelsCount(), 0);
    EXPECT_EQ(record->PlayerName(), "Player");
    EXPECT_EQ(record->SpeedMultiplierLevel(), 0);
    EXPECT_EQ(record->StrengthMultiplierLevel(), 0);
    EXPECT_EQ(record->MagnetPowerMultiplierLevel(), 0);
    EXPECT_EQ(record->CurrentUpgradeLevel(), 1);
    EXPECT_EQ(record->BlocksForCurrentUpgradeLevel(), 0);
  }

  PlayerData* record = nullptr;
};

// A live parameters object, as the base scene provides one.
class PlayerDataWithParameters : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    parameters = world.CreateObject("WorldParameters").AddComponent<WorldParametersManager>();
    // The parameters become the shared instance as soon as the component is added; no frame has to
    // run first.
    ASSERT_EQ(WorldParametersManager::Instance(), parameters);
  }
  engine::World world;
  WorldParametersManager* parameters = nullptr;
};

TEST_F(PlayerDataTest, FreshInstallationReadsTheDefaults) {
  ExpectDefaults();
  // A getter that saved its default would make a new installation look like one with stored
  // progress.
  EXPECT_FALSE(Store().HasKey("CurrentLevel")) << "reading must not write";
}

TEST_F(PlayerDataTest, CreatingAgainKeepsTheOneRecord) {
  PlayerData::Create();
  EXPECT_EQ(PlayerData::Instance(), record);
}

TEST_F(PlayerDataTest, AWorldWithARecordOfItsOwnKeepsItsProgressApart) {
  record->SetCurrentLevel(3);
  engine::World own;
  auto store = std::make_unique<engine::MemoryPreferencesStore>();
  // The pointer is taken before the store is moved into the record, because afterwards it is the
  // only way left for the test to look into that store.
  engine::PreferencesStore* ownStore = store.get();
  PlayerData& ownRecord = PlayerData::BindToWorld(own, std::move(store));
  EXPECT_EQ(PlayerData::Instance(), &ownRecord) << "code outside every world reaches the world made last";
  EXPECT_EQ(ownRecord.CurrentLevel(), 1) << "a fresh store, not the process's";
  // With a bound record in effect, neither Create nor Ensure may replace it or fall back to the
  // process's record.
  PlayerData::Create();
  EXPECT_EQ(&PlayerData::Ensure(), &ownRecord);
  ownRecord.SetCurrentLevel(5);
  ownRecord.AddPoints(40);
  EXPECT_EQ(ownStore->GetInt("CurrentLevel", 0), 5);

  // Merely constructing this world changes what Instance returns. The newest world has no record,
  // so the process's record answers again, still at level 3 and without the 40 points added to the
  // other one.
  engine::World plain;  // made last, without a record of its own
  EXPECT_EQ(PlayerData::Instance(), record);
  EXPECT_EQ(record->CurrentLevel(), 3);
  EXPECT_EQ(record->EarnedPoints(), 0);
}

TEST_F(PlayerDataTest, EveryPropertyLivesUnderItsKeyAndClearStateRestoresTheDefaults) {
  // Each property gets a different value, so two properties sharing or swapping a key would be
  // noticed. One key differs from its property's name: LevelsCount is stored as PlayedLevelsCount.
  record->SetCurrentLevel(7);
  record->SetCurrentDisplayedLevel(9);
  record->SetEarnedPoints(-40);
  record->SetIsVibrationActive(false);
  record->SetLevelsCount(12);
  record->SetPlayerName("Ann");
  record->SetSpeedMultiplierLevel(2);
  record->SetStrengthMultiplierLevel(3);
  record->SetMagnetPowerMultiplierLevel(4);
  record->SetCurrentUpgradeLevel(5);
  record->SetBlocksForCurrentUpgradeLevel(6);

  EXPECT_EQ(Store().GetInt("CurrentLevel"), 7);
  EXPECT_EQ(Store().GetInt("CurrentDisplayedLevel"), 9);
  EXPECT_EQ(Store().GetInt("EarnedPoints"), -40);
  // The fallback of 1 matters: if the key were missing, this would read 1 and fail, whereas a
  // fallback of 0 would hide it.
  EXPECT_EQ(Store().GetInt("IsVibrationActive", 1), 0);
  EXPECT_EQ(Store().GetInt("PlayedLevelsCount"), 12);
  EXPECT_EQ(Store().GetString("PlayerName"), "Ann");
  EXPECT_EQ(Store().GetInt("SpeedMultiplierLevel"), 2);
  EXPECT_EQ(Store().GetInt("StrengthMultiplierLevel"), 3);
  EXPECT_EQ(Store().GetInt("MagnetPowerMultiplierLevel"), 4);
  EXPECT_EQ(Store().GetInt("CurrentUpgradeLevel"), 5);
  EXPECT_EQ(Store().GetInt("BlocksForCurrentUpgradeLevel"), 6);

  record->ClearState();
  ExpectDefaults();
  for (const char* key :
       {"CurrentLevel", "CurrentDisplayedLevel", "IsVibrationActive", "PlayedLevelsCount", "EarnedPoints",
        "SpeedMultiplierLevel", "StrengthMultiplierLevel", "MagnetPowerMultiplierLevel", "CurrentUpgradeLevel",
        "BlocksForCurrentUpgradeLevel", "PlayerName"})
    EXPECT_TRUE(Store().HasKey(key)) << key << " is written back, not deleted";
}

TEST_F(PlayerDataTest, AnyStoredNonZeroVibrationValueReadsAsOn) {
  // The value is put into the store behind the record's back, which also shows that the getter
  // reads the store on each call. The setter writes only 0 or 1.
  Store().SetInt("IsVibrationActive", 2);
  EXPECT_TRUE(record->IsVibrationActive());
  Store().SetInt("IsVibrationActive", 0);
  EXPECT_FALSE(record->IsVibrationActive());
  record->SetIsVibrationActive(true);
  EXPECT_EQ(Store().GetInt("IsVibrationActive"), 1);
}

TEST_F(PlayerDataTest, CountersAndBalanceChangeInTheStoreAtOnce) {
  // IncrementLevel raises both counters from 1 to 2. The separate calls then move them apart: one
  // more real level gives 3 and two more displayed levels give 4.
  record->IncrementLevel();
  EXPECT_EQ(Store().GetInt("CurrentLevel"), 2);
  EXPECT_EQ(Store().GetInt("CurrentDisplayedLevel"), 2);
  record->IncrementRealLevel();
  record->IncrementDisplayedLevel();
  record->IncrementDisplayedLevel();
  EXPECT_EQ(record->CurrentLevel(), 3);
  EXPECT_EQ(record->CurrentDisplayedLevel(), 4);

  record->IncrementLevelsCount();
  EXPECT_EQ(Store().GetInt("PlayedLevelsCount"), 1);

  record->AddPoints(20);
  record->SpendPoints(50);
  EXPECT_EQ(Store().GetInt("EarnedPoints"), -30) << "spending has no lower bound";
}

TEST_F(PlayerDataTest, CountersStopAtTheEndsOfTheRangeInsteadOfWrapping) {
  record->SetEarnedPoints(kIntMax - 1);
  record->AddPoints(5);
  EXPECT_EQ(record->EarnedPoints(), kIntMax);
  record->SetEarnedPoints(0);
  // Spending the smallest int means adding 2^31, one more than the largest int. The smallest int
  // cannot be negated within int, so the sum needs a wider type or a check beforehand.
  record->SpendPoints(kIntMin);
  EXPECT_EQ(record->EarnedPoints(), kIntMax);
  record->SetEarnedPoints(kIntMin + 1);
  record->SpendPoints(10);
  EXPECT_EQ(record->EarnedPoints(), kIntMin);

  // The two counters saturate independently: the real level stays at the top while the displayed
  // one still goes from 1 to 2.
  record->SetCurrentLevel(kIntMax);
  record->IncrementLevel();
  EXPECT_EQ(record->CurrentLevel(), kIntMax);
  EXPECT_EQ(record->CurrentDisplayedLevel(), 2);
}

TEST_F(PlayerDataTest, UpgradeLevelRaisesOnlyThatItem) {
  record->UpgradeLevel(Item::Strength);
  record->UpgradeLevel(Item::Strength);
  record->UpgradeLevel(Item::MagnetPower);
  // Upgrading an unknown item must leave the three real levels alone, which the checks below
  // confirm with 0, 2 and 1.
  record->UpgradeLevel(kOutsideItem);
  EXPECT_EQ(record->GetUpgradeLevel(Item::Speed), 0);
  EXPECT_EQ(record->GetUpgradeLevel(Item::Strength), 2);
  EXPECT_EQ(record->GetUpgradeLevel(Item::MagnetPower), 1);
  EXPECT_EQ(record->GetUpgradeLevel(kOutsideItem), 1);
}

struct PriceCase {
  Item item;
  int level;
  int expected;
};

// Joining the fixture with the parameter interface gives each price case its own empty store and
// its own parameters object.
class UpgradePrices : public PlayerDataWithParameters, public testing::WithParamInterface<PriceCase> {};

TEST_P(UpgradePrices, RiseByOneMoreStepPerLevel) {
  const PriceCase& c = GetParam();
  // For the unknown item none of these conditions holds, so the stored levels stay at their
  // defaults.
  if (c.item == Item::Speed) record->SetSpeedMultiplierLevel(c.level);
  if (c.item == Item::Strength) record->SetStrengthMultiplierLevel(c.level);
  if (c.item == Item::MagnetPower) record->SetMagnetPowerMultiplierLevel(c.level);
  EXPECT_EQ(record->GetUpgradePrice(c.item), c.expected) << "level " << c.level;
}

// The price is the base plus one step for level 1, two for level 2 and so on: 100 + 25 * n * (n +
// 1) / 2. Level 3 gives 100 + 25 + 50 + 75 = 250, and level 1000 gives 100 + 25 * 500500 =
// 12512600. The price is not capped at the shop's top level.
INSTANTIATE_TEST_SUITE_P(DefaultTuning, UpgradePrices,
                         testing::Values(PriceCase{Item::Speed, 0, 100}, PriceCase{Item::Speed, 1, 125},
                                         PriceCase{Item::Speed, 2, 175}, PriceCase{Item::Speed, 3, 250},
                                         PriceCase{Item::Speed, 4, 350}, PriceCase{Item::Speed, 5, 475},
                                         PriceCase{Item::Strength, 3, 250}, PriceCase{Item::MagnetPower, 5, 475},
                                         PriceCase{Item::Strength, -4, 100},       // below level 0 the base price holds
                                         PriceCase{kOutsideItem, 0, 0},            // not an item: no price
                                         PriceCase{Item::Speed, 1000, 12512600},   // still exact below 2^24
                                         PriceCase{Item::Speed, kIntMax, kIntMax}  // beyond the int range it saturates
                                         ));

// Each item has its own base and step. Magnet power at level 2 costs 40 + 10 + 20 = 70 and speed
// costs 100 + 1 + 2 = 103, while strength keeps the default 100, so a mix-up between items would
// show.
TEST_F(PlayerDataWithParameters, PricesFollowEachItemsOwnTuning) {
  parameters->baseMagnetPowerUpgradePrice = 40;
  parameters->baseMagnetStepPricePerLevel = 10;
  parameters->baseSpeedStepPricePerLevel = 1;
  record->SetMagnetPowerMultiplierLevel(2);
  record->SetSpeedMultiplierLevel(2);
  EXPECT_EQ(record->GetUpgradePrice(Item::MagnetPower), 70);
  EXPECT_EQ(record->GetUpgradePrice(Item::Speed), 103);
  EXPECT_EQ(record->GetUpgradePrice(Item::Strength), 100);
}

TEST_F(PlayerDataWithParameters, MultiplierIsTheFactorToThePowerOfTheLevel) {
  EXPECT_EQ(record->GetUpgradeMultiplier(Item::Speed), 1.f);
  record->SetSpeedMultiplierLevel(1);
  EXPECT_FLOAT_EQ(record->GetUpgradeMultiplier(Item::Speed), 1.05f);
  record->SetSpeedMultiplierLevel(10);
  EXPECT_NEAR(record->GetUpgradeMultiplier(Item::Speed), 1.6289f, 1e-4f);

  parameters->baseStrengthMultiplierPerLevel = 2.f;
  record->SetStrengthMultiplierLevel(3);
  EXPECT_EQ(record->GetUpgradeMultiplier(Item::Strength), 8.f);

  // 0 to the power of 2 is 0, and applying that as a factor would wipe out the value it scales, so
  // 1 is returned instead.
  parameters->baseMagnetPowerMultiplierPerLevel = 0.f;
  record->SetMagnetPowerMultiplierLevel(2);
  EXPECT_EQ(record->GetUpgradeMultiplier(Item::MagnetPower), 1.f) << "a zero result means no upgrade";
  EXPECT_EQ(record->GetUpgradeMultiplier(kOutsideItem), 1.f);
}

// A hand-edited or damaged record may hold any level; play uses the nearest level the shop sells.
TEST_F(PlayerDataWithParameters, StoredLevelsOutsideWhatTheShopSellsPlayAsTheNearestItSells) {
  const float top = std::pow(1.05f, static_cast<float>(PlayerData::kMaxUpgradeLevel));
  struct Case {
    int stored;
    float multiplier;
  };
  // Only the multiplier clamps the level, to between 0 and the top; the stored number is left
  // alone. The smallest int is written as a subtraction because 2147483648 does not fit in an int.
  for (const Case& c : {Case{PlayerData::kMaxUpgradeLevel, top}, Case{1000, top}, Case{2147483647, top},
                        Case{-1000, 1.f}, Case{-2147483647 - 1, 1.f}}) {
    record->SetSpeedMultiplierLevel(c.stored);
    EXPECT_FLOAT_EQ(record->GetUpgradeMultiplier(Item::Speed), c.multiplier) << c.stored;
    EXPECT_EQ(record->GetUpgradeLevel(Item::Speed), c.stored) << "the stored value stays as it is";
    // This demands a refusal only for levels at or above the top. For the negative levels the
    // second half is false, so either answer from CanUpgrade passes.
    EXPECT_FALSE(record->CanUpgrade(Item::Speed) && c.stored >= PlayerData::kMaxUpgradeLevel) << c.stored;
  }
}

TEST_F(PlayerDataTest, WithoutParametersTheDefaultTuningApplies) {
  // The test means something only if no parameters object from another test is still registered.
  // The results, 1.05 and 125, match those of an untouched parameters object.
  ASSERT_EQ(WorldParametersManager::Instance(), nullptr);
  record->SetStrengthMultiplierLevel(1);
  EXPECT_FLOAT_EQ(record->GetUpgradeMultiplier(Item::Strength), 1.05f);
  EXPECT_EQ(record->GetUpgradePrice(Item::Strength), 125);
}

// MultiPrice wraps on overflow, unlike GetUpgradePrice, which saturates, so the two cannot replace
// each other for large levels. Zero or negative steps return the base. With 65536 steps the sum is
// 65536 * 65537 / 2 = 2147516416, and taking away 2^32 leaves -2147450880.
TEST(PlayerDataMultiPrice, AddsOneMoreStepPerStepInWrappingIntArithmetic) {
  EXPECT_EQ(PlayerData::MultiPrice(100, 25, 0), 100);
  EXPECT_EQ(PlayerData::MultiPrice(100, 25, -3), 100);
  EXPECT_EQ(PlayerData::MultiPrice(100, 25, 1), 125);
  EXPECT_EQ(PlayerData::MultiPrice(100, 25, 3), 250);
  EXPECT_EQ(PlayerData::MultiPrice(0, 1, 65536), -2147450880);  // 2^31 + 2^15 turned round
  EXPECT_EQ(PlayerData::MultiPrice(kIntMax, 1, 1), kIntMin);
}

}  // namespace
}  // namespace burrow::game
