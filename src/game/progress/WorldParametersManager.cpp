/*
 * Publishes tuning values under text names, some with a unit or a limit, and makes the object that
 * holds them the one readers get. Describe ties each name to a member whose starting value is set
 * in the class, so a value not given elsewhere keeps that default. Creation installs the object in
 * the scene singleton and destruction withdraws it, so a reader has to allow for null outside that
 * span.
 */
#include "game/progress/WorldParametersManager.h"

namespace burrow::game {

void WorldParametersManager::Describe(engine::TypeBuilder<WorldParametersManager>& type) {
  type.Field("DropItemSpawnHeight", &WorldParametersManager::DropItemSpawnHeight, "metres");
  type.Field("DropItemFallTime", &WorldParametersManager::DropItemFallTime, "seconds");
  type.Field("DropItemFloorDestroyDelay", &WorldParametersManager::DropItemFloorDestroyDelay, "seconds");
  // With the default of 0.3 s, the rim flash lasts 0.8 * 0.3 = 0.24 s, so changing this time
  // changes the flash too.
  type.Field("DropItemMagnetTime", &WorldParametersManager::DropItemMagnetTime,
             "seconds; a stickman's rim flash lasts 0.8 of it");
  // Both colour lists start empty and the effect templates below start null, so they have no
  // usable content until it is assigned.
  type.Field("stickmanBaseColors", &WorldParametersManager::stickmanBaseColors);
  type.Field("stickmanShadowColors", &WorldParametersManager::stickmanShadowColors);
  type.Field("ParticleConfettiPrefab", &WorldParametersManager::ParticleConfettiPrefab, "confetti at the finish");
  type.Field("ParticleFootstepInWater", &WorldParametersManager::ParticleFootstepInWater);
  type.Field("ParticleSlideDownInWater", &WorldParametersManager::ParticleSlideDownInWater);
  type.Field("ParticleChestOpen", &WorldParametersManager::ParticleChestOpen, "the prize chest opening");
  type.Field("ParticleSpeedTrails", &WorldParametersManager::ParticleSpeedTrails, "the worm's speed trails");
  type.Field("ParticleDrill", &WorldParametersManager::ParticleDrill, "drilling through a wall");
  type.Field("ParticleExplosion", &WorldParametersManager::ParticleExplosion, "a mine exploding");
  type.Field("ParticleDeath", &WorldParametersManager::ParticleDeath, "the worm's death");
  type.Field("ParticleDeathWOScull", &WorldParametersManager::ParticleDeathWOScull,
             "the worm used up against the finish blocks");
  // Prices and payments below 0 would pay the player for buying and take points for smashing.
  type.Field("baseSpeedUpgradePrice", &WorldParametersManager::baseSpeedUpgradePrice, "points at level 0",
             engine::AtLeast(0));
  type.Field("baseStrengthUpgradePrice", &WorldParametersManager::baseStrengthUpgradePrice, "points at level 0",
             engine::AtLeast(0));
  type.Field("baseMagnetPowerUpgradePrice", &WorldParametersManager::baseMagnetPowerUpgradePrice, "points at level 0",
             engine::AtLeast(0));
  // Below 1 a bought level would slow the worm down; the top keeps every level's speed playable.
  type.Field("baseSpeedMultiplierPerLevel", &WorldParametersManager::baseSpeedMultiplierPerLevel, "factor per level",
             engine::Range(1, 2));
  type.Field("baseStrengthMultiplierPerLevel", &WorldParametersManager::baseStrengthMultiplierPerLevel,
             "factor per level");
  type.Field("baseMagnetPowerMultiplierPerLevel", &WorldParametersManager::baseMagnetPowerMultiplierPerLevel,
             "factor per level");
  // With the default step of 25, level 3 adds 3 * 25 = 75 points. A step of 0 is accepted and
  // gives a flat price; the floor keeps prices from falling as levels rise.
  type.Field("baseSpeedStepPricePerLevel", &WorldParametersManager::baseSpeedStepPricePerLevel,
             "points; level n adds n steps", engine::AtLeast(0));
  type.Field("baseStrengthStepPricePerLevel", &WorldParametersManager::baseStrengthStepPricePerLevel,
             "points; level n adds n steps", engine::AtLeast(0));
  type.Field("baseMagnetStepPricePerLevel", &WorldParametersManager::baseMagnetStepPricePerLevel,
             "points; level n adds n steps", engine::AtLeast(0));
  // Zero is accepted and makes the blocks pay nothing. At the default of 10, a run that smashes 12
  // blocks earns 120 points.
  type.Field("coinsPerFinishBlock", &WorldParametersManager::coinsPerFinishBlock, "points per smashed block",
             engine::AtLeast(0));
  type.Field("coinsPerChest", &WorldParametersManager::coinsPerChest, "points of the prize chest", engine::AtLeast(0));
}

// Has to run before the first reader calls Instance(), which returns null until then.
void WorldParametersManager::OnCreate() {
  engine::SceneSingleton<WorldParametersManager>::Set(*this);
}

// Passing the object itself tells Clear which instance is going away, as a later one may already
// have taken its place.
void WorldParametersManager::OnDestroy() {
  // Readers get null rather than a destroyed object until the next base scene creates its own.
  engine::SceneSingleton<WorldParametersManager>::Clear(*this);
}

}  // namespace burrow::game
