#include "game/finish/Finish.h"

#include <algorithm>
#include <string>

#include "engine/audio/Music.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/finish/DestructableFinishBlock.h"
#include "game/finish/FinishManager.h"
#include "game/finish/TreasureChest.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/GameSounds.h"
#include "game/shared/Tags.h"
#include "game/track/TrackWorm.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineFollowCamera.h"
#include "game/worm/SplineMovementController.h"
#include "game/worm/WormInterraction.h"

namespace burrow::game {

namespace {

using engine::Vec3;

const engine::Quat kNoRotation{1.f, 0.f, 0.f, 0.f};
const Vec3 kConfettiLocalPosition{-25.f, -18.f, 19.f};
const Vec3 kConfettiLocalEuler{-90.f, 0.f, 0.f};
const Vec3 kConfettiLocalScale{6.f};
const Vec3 kPrizeEuler{0.f, 180.f, 0.f};

SplineMovementController* MovementOf(PlayerCharacterController* worm) {
  return worm ? worm->GetSplineMovementController() : nullptr;
}

// The worm behind a head collider; the run tracker's worm when the head names none.
PlayerCharacterController* WormOf(engine::Collider& head) {
  if (auto* contacts = head.GetGameObject().GetComponent<WormInterraction>())
    if (PlayerCharacterController* worm = contacts->playerCharacterController.Get()) return worm;
  return TrackWorm();
}

game::CoreGameState* RunState() {
  TrackManager* track = TrackManager::instance();
  return track ? track->CoreGameState.Get() : nullptr;
}

}  // namespace

void Finish::Describe(engine::TypeBuilder<Finish>& type) {
  type.Field("finishBlocks", &Finish::finishBlocks, "block templates, one drawn at random per block")
      .Field("distanceBetweenBlocks", &Finish::distanceBetweenBlocks, "metres between block origins along +z")
      .Field("defaultPrize", &Finish::defaultPrize, "chest used without a FinishManager")
      .Field("cameraMoveTrigger", &Finish::cameraMoveTrigger, "moved 3.5 m before the first intact block")
      .Field("blocksColors", &Finish::blocksColors, "row colours, first to last block")
      .Field("extraDistanceToFinishBlocks", &Finish::extraDistanceToFinishBlocks, "metres from the origin to block 0");
  type.Method("TriggerPrizeZone", &Finish::TriggerPrizeZone).Method("TabButtonClick", &Finish::TabButtonClick);
}

void Finish::OnCreate() {
  finishBlocksAmounts = static_cast<int>(finishBlocks.size());
  speedUpTrigger = GetGameObject().GetComponent<engine::BoxCollider>();
  InitFinish();
  // Stored progress may already cover the whole row (the app closed before the finish screen moved the level
  // on, or the table changed): start the next row instead of showing one that cannot be finished.
  if (FinishManager* manager = FinishManager::instance(); manager && blocksToSkip >= blocksToSpawn) {
    manager->TryUpdateUpgradeLevel();
    InitFinish();
  }
  SpawnFinishBlocks(blocksToSpawn);
  ScaleSpeedUpZone();
  SpawnPrize();
  MoveCameraTrigger();
}

void Finish::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  PlayerCharacterController* trackWorm = TrackWorm();
  const WorldParametersManager* parameters = WorldParametersManager::Instance();
  if (trackWorm && parameters && parameters->ParticleSpeedTrails) {
    if (engine::GameObject* trails = GetWorld().Instantiate(*parameters->ParticleSpeedTrails, &trackWorm->GetTransform()))
      trackWorm->_speedTrailsParticleFinish = trails->GetComponentInChildren<engine::ParticleSystem>();
  }
  if (TreasureChest* chest = lootBox.Get()) chest->StartAnimating();
  // The run-up's taps and the smashes carry the finish; the music steps back for them.
  engine::Music::Duck(GameSounds::kFinishDuck, GameSounds::kDuckSeconds);

  PlayerCharacterController* worm = WormOf(other);
  if (SplineMovementController* movement = MovementOf(worm)) {
    baseWormSpeed = movement->GetFollowSpeed();
    currentIncreasedSpeed = baseWormSpeed;
  }
  if (SlideRotateMovement* steering = worm ? worm->slideRotateMovement.Get() : nullptr) steering->StopInput();
  if (game::CoreGameState* run = RunState()) run->StartTapTextAnimation();
}

void Finish::OnTriggerExit(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  // The row is smashed at the speed the worm came in with, however fast the taps made it.
  if (SplineMovementController* movement = MovementOf(WormOf(other))) movement->SetSpeed(baseWormSpeed, true, false);
  if (game::CoreGameState* run = RunState()) run->StopTapTextAnimation();
}

void Finish::TabButtonClick() {
  if (currentIncreasedSpeed <= maxPossibleSpeed) currentIncreasedSpeed *= speedMultiplier;
  if (SplineMovementController* movement = MovementOf(TrackWorm()))
    movement->SetSpeed(currentIncreasedSpeed, true, false);
}

void Finish::TriggerPrizeZone() { StartSequence(StartPrizeEvaluation()); }

TreasureChest* Finish::LootBox() const { return lootBox.Get(); }

// ---- layout ---------------------------------------------------------------------------------------

void Finish::InitFinish() {
  if (FinishManager* manager = FinishManager::instance()) {
    manager->SetFinish(this);
    blocksToSpawn = manager->GetBlocksAmountPerLevel();
    blocksToSkip = manager->DestroyedBlocksForThisUpgradeLevel();
  } else {
    blocksToSpawn = 1;
    blocksToSkip = 0;
  }
}

void Finish::SpawnFinishBlocks(int blocksAmount) {
  if (finishBlocksAmounts == 0) {
    engine::Log::Error("Finish '" + GetGameObject().Name() + "': finishBlocks is empty; no row is laid out");
    return;
  }
  const Vec3 origin = GetTransform().Position();
  bool firstBlockSet = false;  // a flag rather than the zero vector: a row may start at the world origin
  for (int i = 0; i < blocksAmount; ++i) {
    const engine::Color color = GetBlockColor(static_cast<float>(i), blocksAmount);
    const Vec3 position = origin + Vec3(0.f, 0.f, extraDistanceToFinishBlocks + distanceBetweenBlocks * i);
    const engine::TemplateRef source = GetRandomFinishBlock();
    engine::GameObject* block = source ? SpawnFinishBlock(*source, position) : nullptr;
    if (!block) {
      engine::Log::Error("Finish '" + GetGameObject().Name() + "': finish block " + std::to_string(i) +
                         " has no template");
      continue;
    }
    auto* destructable = block->GetComponentInChildren<DestructableFinishBlock>();
    if (!destructable) {
      engine::Log::Error("Finish '" + GetGameObject().Name() + "': template '" + source->Path() +
                         "' carries no DestructableFinishBlock");
      continue;
    }
    destructable->SetColor(color);
    if (i < blocksToSkip) {
      destructable->Dissolve();
      continue;
    }
    if (!firstBlockSet) {
      firstBlockPosition = block->GetTransform().Position();
      firstBlockSet = true;
    }
    if (i == blocksAmount - 1) {
      destructable->SetIsLastFinishBlock(true);
      lastBlockPosition = block->GetTransform().Position();
    }
  }
}

engine::Color Finish::GetBlockColor(float blockNumber, int blocksAmount) const {
  // The first block takes the colour at 1 / N and the last the colour at 1: the ramp's start is never shown.
  return blocksColors.Evaluate((blockNumber + 1.f) / static_cast<float>(blocksAmount));
}

engine::TemplateRef Finish::GetRandomFinishBlock() const {
  if (finishBlocksAmounts == 0) return nullptr;
  return finishBlocks[static_cast<size_t>(engine::Random::Range(0, finishBlocksAmounts))];
}

engine::GameObject* Finish::SpawnFinishBlock(const engine::ObjectTemplate& block, const Vec3& position) {
  return GetWorld().Instantiate(block, position, kNoRotation, &GetTransform());
}

void Finish::SpawnPrize() {
  engine::TemplateRef prize = defaultPrize;
  if (FinishManager* manager = FinishManager::instance())
    if (engine::TemplateRef perLevel = manager->GetPrizePerLevel()) prize = perLevel;
  if (!prize) {
    engine::Log::Error("Finish '" + GetGameObject().Name() + "': no prize template; the row ends without a chest");
    return;
  }
  const Vec3 at = lastBlockPosition + Vec3(0.f, 0.f, kPrizeBehindLastBlock);
  engine::GameObject* chest = GetWorld().Instantiate(*prize, at, engine::Euler(kPrizeEuler), &GetTransform());
  if (chest) lootBox = chest->GetComponentInChildren<TreasureChest>();
}

void Finish::ScaleSpeedUpZone() {
  engine::BoxCollider* zone = speedUpTrigger.Get();
  if (!zone) return;
  // A negative box would be no trigger at all; a finish whose first block stands at its origin has no run-up.
  const float depth =
      std::max(0.f, firstBlockPosition.z - GetTransform().Position().z - kZoneEndBeforeFirstBlock);
  const Vec3 size = zone->Size();
  zone->SetSize(Vec3(size.x, size.y, depth));
  zone->SetCenter(Vec3(0.f, 0.f, depth / 2.f));
}

void Finish::MoveCameraTrigger() {
  if (engine::BoxCollider* trigger = cameraMoveTrigger.Get())
    trigger->GetTransform().SetPosition(firstBlockPosition + Vec3(0.f, 0.f, -kCameraTriggerBeforeFirstBlock));
}

// ---- prize ----------------------------------------------------------------------------------------

engine::Sequence Finish::StartPrizeEvaluation() {
  co_await engine::WaitSeconds{0.5f};
  PlayerCharacterController* worm = TrackWorm();
  if (SlideRotateMovement* steering = worm ? worm->slideRotateMovement.Get() : nullptr) steering->StopInput();
  if (SplineMovementController* movement = MovementOf(worm)) movement->DeactivateSplineFollow();
  co_await engine::WaitSeconds{1.f};

  OpenChest();
  const WorldParametersManager* parameters = WorldParametersManager::Instance();
  const int coinsPerChest = parameters ? parameters->coinsPerChest : WorldParametersManager{}.coinsPerChest;
  const int coinsPerEffect = coinsPerChest / kChestCoinFlights;  // the remainder is not paid
  engine::Log::Info("Chest opened: ", kChestCoinFlights, " coins of ", coinsPerEffect, " points each");
  for (int flight = 0; flight < kChestCoinFlights; ++flight) {
    co_await engine::WaitSeconds{0.1f};
    FinishManager* manager = FinishManager::instance();
    if (!manager) continue;
    const TreasureChest* chest = lootBox.Get();
    manager->AddPointsWithAnim(coinsPerEffect, chest ? chest->GetTransform() : GetTransform());
  }
  co_await engine::WaitSeconds{1.f};

  // The worm went all the way to the chest: that is the only victory. Used up in the row is "keep going".
  if (TrackManager* track = TrackManager::instance()) track->IsVictory = true;
  if (GameManager* game = GameManager::instance()) game->SwitchState("FinishMenuState");
}

void Finish::OpenChest() {
  if (PlayerCharacterController* worm = TrackWorm()) worm->PlayWictoryAnim();
  if (TreasureChest* chest = lootBox.Get()) chest->OpenChest();
  PlayConfettiParticle();
}

void Finish::PlayConfettiParticle() {
  const WorldParametersManager* parameters = WorldParametersManager::Instance();
  TrackManager* track = TrackManager::instance();
  SplineFollowCamera* rig = track ? track->mainCamera.Get() : nullptr;
  if (!parameters || !parameters->ParticleConfettiPrefab || !rig) return;
  // Under the follow camera's rig (the tracker's mainCamera): the burst's place is given in the rig's frame,
  // which runs along the track, not in the inner camera's, which swings out to the side view at the finish.
  // The template lays its cannons out from this pose back beside the chest, and fires them from its first
  // frame on, once the pose below is set.
  engine::GameObject* confetti = GetWorld().Instantiate(*parameters->ParticleConfettiPrefab, &rig->GetTransform());
  if (!confetti) return;
  engine::Transform& t = confetti->GetTransform();
  t.SetLocalPosition(kConfettiLocalPosition);
  t.SetLocalEulerAngles(kConfettiLocalEuler);
  t.SetLocalScale(kConfettiLocalScale);
  confettiParticle = confetti;
}

}  // namespace burrow::game
