#pragma once
// The game's shared tuning values and effect templates, read by everyone through Instance().
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::game {

class WorldParametersManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<WorldParametersManager>& type);

  // The current world's parameters created last; null before any exists and after that one is destroyed.
  static WorldParametersManager* Instance() { return engine::SceneSingleton<WorldParametersManager>::Get(); }

  float DropItemSpawnHeight = 15.f;
  float DropItemFallTime = 1.5f;
  float DropItemFloorDestroyDelay = 0.75f;
  float DropItemMagnetTime = 0.3f;
  std::vector<engine::Color> stickmanBaseColors = {};
  std::vector<engine::Color> stickmanShadowColors = {};
  engine::TemplateRef ParticleConfettiPrefab = nullptr;
  engine::TemplateRef ParticleFootstepInWater = nullptr;
  engine::TemplateRef ParticleSlideDownInWater = nullptr;
  engine::TemplateRef ParticleChestOpen = nullptr;
  engine::TemplateRef ParticleSpeedTrails = nullptr;
  engine::TemplateRef ParticleDrill = nullptr;
  engine::TemplateRef ParticleExplosion = nullptr;
  engine::TemplateRef ParticleDeath = nullptr;
  engine::TemplateRef ParticleDeathWOScull = nullptr;
  int baseSpeedUpgradePrice = 100;
  int baseStrengthUpgradePrice = 100;
  int baseMagnetPowerUpgradePrice = 100;
  float baseSpeedMultiplierPerLevel = 1.05f;
  float baseStrengthMultiplierPerLevel = 1.05f;
  float baseMagnetPowerMultiplierPerLevel = 1.05f;
  int baseSpeedStepPricePerLevel = 25;
  int baseStrengthStepPricePerLevel = 25;
  int baseMagnetStepPricePerLevel = 25;
  int coinsPerFinishBlock = 10;
  int coinsPerChest = 500;

  // Registers as Instance; a later-created one replaces it.
  void OnCreate() override;
  void OnDestroy() override;

};

}  // namespace burrow::game
