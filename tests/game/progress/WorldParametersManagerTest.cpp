/*
 * Checks the default values of WorldParametersManager, the names its fields carry in the type
 * registry, and which live component the static Instance() returns. The defaults are read from a
 * plain object outside any world, while the instance test needs an engine::World, because
 * registration follows the creation and destruction of components there. The registry test ties
 * data to code: a field is looked up by name, written through the address it yields, and read back
 * as an ordinary member.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/progress/ProgressTypes.h"
#include "game/progress/WorldParametersManager.h"

namespace burrow::game {
namespace {

TEST(WorldParametersManager, NewInstanceHoldsTheShippedTuning) {
  const WorldParametersManager parameters;
  EXPECT_EQ(parameters.DropItemSpawnHeight, 15.f);
  EXPECT_EQ(parameters.DropItemFallTime, 1.5f);
  EXPECT_EQ(parameters.DropItemFloorDestroyDelay, 0.75f);
  EXPECT_EQ(parameters.DropItemMagnetTime, 0.3f);
  // One list and one particle reference are sampled: before any data is applied, the list is empty
  // and the reference is null.
  EXPECT_TRUE(parameters.stickmanBaseColors.empty());
  EXPECT_EQ(parameters.ParticleDeath, nullptr);
  for (int price :
       {parameters.baseSpeedUpgradePrice, parameters.baseStrengthUpgradePrice, parameters.baseMagnetPowerUpgradePrice})
    EXPECT_EQ(price, 100);
  // The f suffix matters: 1.05 has no exact binary form, so a float holding it does not equal the
  // double 1.05.
  for (float factor : {parameters.baseSpeedMultiplierPerLevel, parameters.baseStrengthMultiplierPerLevel,
                       parameters.baseMagnetPowerMultiplierPerLevel})
    EXPECT_EQ(factor, 1.05f);
  for (int step : {parameters.baseSpeedStepPricePerLevel, parameters.baseStrengthStepPricePerLevel,
                   parameters.baseMagnetStepPricePerLevel})
    EXPECT_EQ(step, 25);
  EXPECT_EQ(parameters.coinsPerFinishBlock, 10);
  EXPECT_EQ(parameters.coinsPerChest, 500);
}

TEST(WorldParametersManager, DataReachesEveryFieldByItsName) {
  // Registration comes before the lookup, and the ASSERT stops the test before a null type is
  // dereferenced.
  RegisterProgressTypes();
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("WorldParametersManager");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& field : type->Fields()) names.push_back(field.name);
  // The whole list is compared, order included, so adding, renaming, removing or moving a
  // registered field means changing this list too.
  const std::vector<std::string> expected = {"DropItemSpawnHeight",
                                             "DropItemFallTime",
                                             "DropItemFloorDestroyDelay",
                                             "DropItemMagnetTime",
                                             "stickmanBaseColors",
                                             "stickmanShadowColors",
                                             "ParticleConfettiPrefab",
                                             "ParticleFootstepInWater",
                                             "ParticleSlideDownInWater",
                                             "ParticleChestOpen",
                                             "ParticleSpeedTrails",
                                             "ParticleDrill",
                                             "ParticleExplosion",
                                             "ParticleDeath",
                                             "ParticleDeathWOScull",
                                             "baseSpeedUpgradePrice",
                                             "baseStrengthUpgradePrice",
                                             "baseMagnetPowerUpgradePrice",
                                             "baseSpeedMultiplierPerLevel",
                                             "baseStrengthMultiplierPerLevel",
                                             "baseMagnetPowerMultiplierPerLevel",
                                             "baseSpeedStepPricePerLevel",
                                             "baseStrengthStepPricePerLevel",
                                             "baseMagnetStepPricePerLevel",
                                             "coinsPerFinishBlock",
                                             "coinsPerChest"};
  EXPECT_EQ(names, expected);

  // 505 differs from the default of 500, so reading it back shows that the name leads to this very
  // member. The cast to int* requires the field to be an int.
  auto made = type->Create();
  *static_cast<int*>(type->FindField("coinsPerChest")->address(*made)) = 505;
  EXPECT_EQ(static_cast<WorldParametersManager&>(*made).coinsPerChest, 505);
}

// Creation replaces the registered instance, and destruction clears it only if the destroyed one
// is still registered: first, then second, still second after first goes, then null.
TEST(WorldParametersManager, TheLastCreatedIsTheInstanceUntilItIsDestroyed) {
  engine::World world;
  auto* first = world.CreateObject("first").AddComponent<WorldParametersManager>();
  EXPECT_EQ(WorldParametersManager::Instance(), first);
  engine::GameObject& secondObject = world.CreateObject("second");
  auto* second = secondObject.AddComponent<WorldParametersManager>();
  EXPECT_EQ(WorldParametersManager::Instance(), second);
  world.DestroyImmediate(first->GetGameObject());
  EXPECT_EQ(WorldParametersManager::Instance(), second) << "an older one going leaves the newer registered";
  world.DestroyImmediate(secondObject);
  EXPECT_EQ(WorldParametersManager::Instance(), nullptr);
}

}  // namespace
}  // namespace burrow::game
