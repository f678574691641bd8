/*
 * Turns trigger contacts of the worm's head into growth, damage, sounds, vibration and the end of
 * the run. OnTriggerEnter chooses a handler by tag, and the handlers reach the worm through
 * Worm(), which is asked afresh for each contact. Contacts build on earlier ones: a house must be
 * touched before its parts can be swallowed, and a crowd started before its characters can be
 * eaten. Sets of handles stop a part or character from counting twice, and usedUp_ closes the
 * finish handling once the worm is spent.
 */
#include "game/worm/WormInterraction.h"

#include <string>

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/HapticsBackend.h"
#include "engine/spline/SplineFollower.h"
#include "game/flow/GameManager.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/GameSounds.h"
#include "game/services/VibrationManager.h"
#include "game/shared/Tags.h"
#include "game/track/CrowdSpawner.h"
#include "game/track/DestructibleObstacle.h"
#include "game/track/EatableObstacle.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {
namespace {

void PlayPreset(engine::HapticPreset preset) {
  if (VibrationManager* vibration = VibrationManager::instance()) vibration->PlayPreset(preset);
}

}  // namespace

// ---- the real worm --------------------------------------------------------------------------------

void PlayerWormActions::SwallowOnce(int multiplier) {
  // The pointer is not tested in this class: Worm() hands out the adapter only after binding a
  // controller that exists.
  worm_->SwallowOnce(multiplier);
}
void PlayerWormActions::Sacrifice(int multiplier) {
  worm_->Sacrifice(multiplier);
}
bool PlayerWormActions::IsAddedSegmentsExist() const {
  return worm_->IsAddedSegmentsExist();
}
void PlayerWormActions::StartDrill() {
  worm_->StartDrill();
}
void PlayerWormActions::LimitMovement(float leftLimit, float rightLimit) {
  worm_->LimitMovement(leftLimit, rightLimit);
}
void PlayerWormActions::UnlimitMovement() {
  worm_->UnlimitMovement();
}

void PlayerWormActions::StopInput() {
  if (SlideRotateMovement* steering = worm_->slideRotateMovement.Get()) steering->StopInput();
}

void PlayerWormActions::StopFollowing() {
  engine::SplineFollower* follower = nullptr;
  if (SplineMovementController* movement = worm_->GetSplineMovementController()) follower = movement->GetFollower();
  // Falls back to a follower on the worm's own object, so running also stops when the movement
  // controller is absent or has no follower yet.
  if (!follower) follower = worm_->GetGameObject().GetComponent<engine::SplineFollower>();
  if (follower) follower->SetFollow(false);
}

void PlayerWormActions::StopTrailsEffect() {
  worm_->StopTrailsEffect();
}
void PlayerWormActions::StopDustEffect() {
  worm_->StopDustEffect();
}
engine::Vec3 PlayerWormActions::HeadPointPosition() const {
  // Spline point 0 is the head.
  return worm_->GetSplinePointPosition(0);
}

void PlayerWormActions::DestroyWormParentObject() {
  if (engine::GameObject* body = worm_->WormParentObject.Get()) body->GetWorld().Destroy(*body);
}

// ---- the head -------------------------------------------------------------------------------------

void WormInterraction::Describe(engine::TypeBuilder<WormInterraction>& type) {
  type.Field("playerCharacterController", &WormInterraction::playerCharacterController, "the worm");
  type.Field("swallowedPartsTheshold", &WormInterraction::swallowedPartsTheshold, "house parts per growth step",
             engine::AtLeast(1));
}

void WormInterraction::OnCreate() {
  sphereCollider = GetGameObject().GetComponent<engine::SphereCollider>();
}

void WormInterraction::OnDestroy() {
  movedParts.clear();
  runningChars.clear();
  destroyedBlocksBeforeDecreasing = 0;
}

WormContactActions* WormInterraction::Worm() {
  if (wormStandIn_) return wormStandIn_.get();
  PlayerCharacterController* worm = playerCharacterController.Get();
  if (!worm) return nullptr;
  playerWorm_.Bind(worm);
  return &playerWorm_;
}

void WormInterraction::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.GetGameObject();
  // First match wins, in this order.
  if (object.CompareTag(Tags::SpawnedEatableObstacleObject)) {
    EatObstacle(object);
  } else if (object.CompareTag(Tags::DestructibleObstacle)) {
    BreakHouse(object);
  } else if (object.CompareTag(Tags::DestructibleObstaclePart)) {
    SwallowHousePart(object);
  } else if (object.CompareTag(Tags::CrowdStartMovingTrigger)) {
    StartCrowd(object);
  } else if (object.CompareTag(Tags::RunningChar)) {
    EatCharacter(object);
  } else if (object.CompareTag(Tags::Mine)) {
    HitMine();
  } else if (object.CompareTag(Tags::FinishBlock)) {
    HitFinishBlock(object);
  }
}

void WormInterraction::EatObstacle(engine::GameObject& model) {
  // The tagged collider may sit below the object that carries the component, hence the search
  // through the parents here and in the other handlers.
  EatableObstacle* obstacle = model.GetComponentInParent<EatableObstacle>();
  if (!obstacle || obstacle->Eaten()) return;
  if (WormContactActions* worm = Worm()) worm->SwallowOnce(1);
  obstacle->EatableObstacleHit();
  engine::Log::Info("Worm swallowed a prop (", obstacle->GetGameObject().Name(), ")");
  engine::Sound::Play(GameSounds::Swallow, 1.f, swallowPitch_.Next(GetWorld().Time()));
}

void WormInterraction::BreakHouse(engine::GameObject& house) {
  DestructibleObstacle* obstacle = house.GetComponentInParent<DestructibleObstacle>();
  if (!obstacle) return;
  // Compared before the reference is replaced, so that further contacts with the same house do not
  // repeat the sound. Going from house A to B and back to A plays it three times. The part setup
  // and the growth below do not depend on this test.
  if (destructibleObstacle.Get() != obstacle) {
    engine::Log::Info("Worm broke into a house (", obstacle->GetGameObject().Name(), ")");
    engine::Sound::Play(GameSounds::HouseBreak);
  }
  destructibleObstacle = obstacle;
  obstacle->SetHouseParts();
  if (WormContactActions* worm = Worm()) worm->SwallowOnce(1);
}

void WormInterraction::SwallowHousePart(engine::GameObject& part) {
  // A part touched before any house has nowhere to go; it stays free to be eaten later.
  DestructibleObstacle* house = destructibleObstacle.Get();
  // Checking the handle first means a part that enters the trigger again neither counts nor moves
  // a second time.
  if (!house || movedParts.contains(part.Handle())) return;
  ++swallowedParts;
  movedParts.insert(part.Handle());
  house->MoveHousePart(part.Handle());
  engine::Sound::Play(GameSounds::HousePart);
  // At the default threshold of 15, parts 1 to 14 only raise the counter; the 15th grows the worm
  // and resets it. Touching a new house does not reset the counter, so 10 parts from one and 5
  // from the next also make a growth step.
  if (swallowedParts >= swallowedPartsTheshold) {
    engine::Log::Info("Worm swallowed ", swallowedParts, " house parts");
    swallowedParts = 0;
    if (WormContactActions* worm = Worm()) worm->SwallowOnce(1);
  }
}

void WormInterraction::StartCrowd(engine::GameObject& trigger) {
  CrowdSpawner* spawner = trigger.GetComponentInParent<CrowdSpawner>();
  if (!spawner) return;
  crowdSpawner = spawner;
  // Progress does not carry over between crowds: 7 characters eaten from the last one are
  // forgotten here, unlike house parts.
  eatenCharsFromOneSpawner = 0;
  spawner->StartMoving();
}

void WormInterraction::EatCharacter(engine::GameObject& character) {
  // A character met before any crowd trigger has no crowd to pull it in.
  CrowdSpawner* spawner = crowdSpawner.Get();
  if (!spawner || runningChars.contains(character.Handle())) return;
  runningChars.insert(character.Handle());
  spawner->EatableCharacterHit(character.Handle());
  engine::Sound::Play(GameSounds::CrowdCharacter);
  // Growth comes with characters 8 and 16 of a crowd, so 20 eaten characters give two steps and
  // leave the counter at 4.
  if (++eatenCharsFromOneSpawner >= kCharsPerGrowth) {
    engine::Log::Info("Worm swallowed ", eatenCharsFromOneSpawner, " crowd characters");
    if (WormContactActions* worm = Worm()) worm->SwallowOnce(1);
    eatenCharsFromOneSpawner = 0;
  }
}

void WormInterraction::HitMine() {
  engine::Log::Info("Worm hit a mine");
  // Without a worm the damage is skipped, but the warning vibration still plays.
  if (WormContactActions* worm = Worm()) worm->Sacrifice(kMineDamage);
  PlayPreset(engine::HapticPreset::Warning);
}

void WormInterraction::HitFinishBlock(engine::GameObject& block) {
  WormContactActions* worm = Worm();
  if (!worm || usedUp_) return;
  // Tested before the block is smashed: a worm down to its last hit point leaves this block intact
  // and ends the run. At a price of 2 blocks per hit point, a worm with 3 points smashes four
  // blocks and is used up on the fifth.
  if (!worm->IsAddedSegmentsExist()) {
    UseUpAtFinish(*worm);
    return;
  }
  // A block without the interface still counts towards the cost and the vibration.
  if (auto* smashable = block.GetComponentInParent<ISmashableFinishBlock>()) smashable->Blast();
  engine::Log::Info("Worm smashed a finish block");
  ++destroyedBlocksBeforeDecreasing;
  ++destroyedBlocksBeforeVibration;
  // The vibration has its own counter because its step of 3 is independent of the hit point price.
  // It fires when the count reaches 3, and the reset at the end of the method starts the next
  // three.
  if (destroyedBlocksBeforeVibration % kBlocksPerVibration == 0) PlayPreset(engine::HapticPreset::LightImpact);
  // Looked up again for each block, so a changed price applies from the next hit. A price of 1 or
  // less costs a hit point per block.
  const auto* cost = GetWorld().FindObjectOfType<IFinishBlockCost>();
  const int blocksPerHitPoint = cost ? cost->DecreaseWormPerBlocksAmount() : kDefaultBlocksPerHitPoint;
  if (destroyedBlocksBeforeDecreasing >= blocksPerHitPoint) {
    worm->Sacrifice(1);
    destroyedBlocksBeforeDecreasing = 0;
  }
  if (destroyedBlocksBeforeVibration >= kBlocksPerVibration) destroyedBlocksBeforeVibration = 0;
}

void WormInterraction::UseUpAtFinish(WormContactActions& worm) {
  // Set first, so that a block contact arriving during or after the shutdown returns early in
  // HitFinishBlock.
  usedUp_ = true;
  engine::Log::Info("Worm used up at the finish blocks");
  worm.StopInput();
  worm.StopFollowing();
  worm.StopTrailsEffect();
  worm.StopDustEffect();  // the dust hangs under the root, which outlives the visible worm
  const WorldParametersManager* parameters = WorldParametersManager::Instance();
  // The effect is optional; without it the worm is still removed and the state still switched.
  if (parameters && parameters->ParticleDeathWOScull) {
    // The head point has to be read before the visible worm is destroyed below. A head at (1, 0,
    // 50) puts the effect at (1, 1, 49.5).
    const engine::Vec3 at = worm.HeadPointPosition() + engine::Vec3(0.f, kDeathEffectUp, -kDeathEffectBack);
    GetWorld().Instantiate(*parameters->ParticleDeathWOScull, at, engine::Quat(1.f, 0.f, 0.f, 0.f));
  }
  worm.DestroyWormParentObject();
  if (GameManager* game = GameManager::instance()) game->SwitchState(kFinishMenuState);
}

}  // namespace burrow::game
