#pragma once
// The finish zone of a level: lays out the row of finish blocks (the ones smashed in earlier runs shown
// split), the chest behind it and the camera trigger in front of it, runs the tap-to-speed-up run-up on its
// own box trigger, and pays the chest once the row's last block is smashed.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Gradient.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {
class BoxCollider;
class Collider;
}  // namespace burrow::engine

namespace burrow::game {

class TreasureChest;

// The row runs along world +z from the finish origin whatever the object's rotation. Every block and the chest
// become children of this object.
class Finish : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Finish>& type);

  static constexpr float kZoneEndBeforeFirstBlock = 1.5f;
  static constexpr float kCameraTriggerBeforeFirstBlock = 3.5f;
  static constexpr float kPrizeBehindLastBlock = 12.f;
  static constexpr int kChestCoinFlights = 10;

  std::vector<engine::TemplateRef> finishBlocks = {};  // each carries a DestructableFinishBlock
  float distanceBetweenBlocks = 0.5f;                  // between block origins along +z
  engine::TemplateRef defaultPrize = nullptr;          // without a FinishManager
  engine::Ref<engine::BoxCollider> cameraMoveTrigger = {};
  engine::Gradient blocksColors = {};  // first block at 1 / N, last at 1
  float extraDistanceToFinishBlocks = 50.f;

  // Lays out the finish.
  void OnCreate() override;
  // The worm's head enters the run-up: trails, chest shake, steering off, tap prompt.
  void OnTriggerEnter(engine::Collider& other) override;
  // The head reaches the blocks: back to the entry speed, tap prompt gone.
  void OnTriggerExit(engine::Collider& other) override;

  // One tap: the speed grows by speedMultiplier while it is at most maxPossibleSpeed, so it may end one step
  // above the cap.
  void TabButtonClick();
  // Reached by the message "TriggerPrizeZone" from the row's last block.
  void TriggerPrizeZone();

  int BlocksToSpawn() const { return blocksToSpawn; }
  int BlocksToSkip() const { return blocksToSkip; }
  engine::Vec3 FirstBlockPosition() const { return firstBlockPosition; }
  engine::Vec3 LastBlockPosition() const { return lastBlockPosition; }
  TreasureChest* LootBox() const;
  float CurrentIncreasedSpeed() const { return currentIncreasedSpeed; }
  float BaseWormSpeed() const { return baseWormSpeed; }

 private:
  void InitFinish();
  void SpawnFinishBlocks(int blocksAmount);
  engine::Color GetBlockColor(float blockNumber, int blocksAmount) const;
  engine::TemplateRef GetRandomFinishBlock() const;
  engine::GameObject* SpawnFinishBlock(const engine::ObjectTemplate& block, const engine::Vec3& position);
  void SpawnPrize();
  void ScaleSpeedUpZone();
  void MoveCameraTrigger();
  engine::Sequence StartPrizeEvaluation();
  void OpenChest();
  void PlayConfettiParticle();

  float baseWormSpeed = 0.f;
  float speedMultiplier = 1.1f;
  float maxPossibleSpeed = 25.f;
  int blocksToSpawn = 0;
  int blocksToSkip = 0;
  int finishBlocksAmounts = 0;
  engine::Ref<TreasureChest> lootBox = {};
  engine::Ref<engine::BoxCollider> speedUpTrigger = {};
  engine::Vec3 firstBlockPosition{0.f};  // zero: not set yet
  engine::Vec3 lastBlockPosition{0.f};
  engine::ObjectRef confettiParticle = {};
  float currentIncreasedSpeed = 0.f;
};

}  // namespace burrow::game
