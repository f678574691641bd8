#pragma once
// The worm's head trigger (on the object tagged "Player"): every collider that enters it is dispatched by its
// tag. The head swallows props, house parts and crowd characters, takes damage from mines and smashes finish
// blocks, and keeps the counters that turn eaten things into growth and smashed blocks into lost hit points.
#include <memory>
#include <set>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "game/services/SoundPitch.h"

namespace burrow::engine {
class Collider;
class SphereCollider;
}  // namespace burrow::engine

namespace burrow::game {

class CrowdSpawner;
class DestructibleObstacle;
class PlayerCharacterController;

// What the worm's contacts do to the worm. The head and the wall trigger act on their worm only through this,
// so the contact rules can run against a stand-in; PlayerWormActions is the real worm.
class WormContactActions {
 public:
  virtual ~WormContactActions() = default;
  virtual void SwallowOnce(int multiplier) = 0;
  virtual void Sacrifice(int multiplier) = 0;
  virtual bool IsAddedSegmentsExist() const = 0;  // more than 1 hit point
  virtual void StartDrill() = 0;
  virtual void LimitMovement(float leftLimit, float rightLimit) = 0;
  virtual void UnlimitMovement() = 0;
  // The worm used up at the finish blocks, in this order: no more steering, no more running, no trails and
  // no dust, then (after the effect is placed at HeadPointPosition) the visible worm removed.
  virtual void StopInput() = 0;
  virtual void StopFollowing() = 0;
  virtual void StopTrailsEffect() = 0;
  virtual void StopDustEffect() = 0;
  virtual engine::Vec3 HeadPointPosition() const = 0;
  virtual void DestroyWormParentObject() = 0;
};

class PlayerWormActions final : public WormContactActions {
 public:
  // The controller the calls go to; re-bound before each contact since it may have gone meanwhile.
  void Bind(PlayerCharacterController* worm) { worm_ = worm; }
  void SwallowOnce(int multiplier) override;
  void Sacrifice(int multiplier) override;
  bool IsAddedSegmentsExist() const override;
  void StartDrill() override;
  void LimitMovement(float leftLimit, float rightLimit) override;
  void UnlimitMovement() override;
  void StopInput() override;
  void StopFollowing() override;
  void StopTrailsEffect() override;
  void StopDustEffect() override;
  engine::Vec3 HeadPointPosition() const override;
  void DestroyWormParentObject() override;

 private:
  PlayerCharacterController* worm_ = nullptr;
};

// Implemented by a finish block: the head smashes it.
class ISmashableFinishBlock {
 public:
  virtual ~ISmashableFinishBlock() = default;
  virtual void Blast() = 0;
};

// Implemented by the finish manager: how many smashed blocks cost the worm one hit point.
class IFinishBlockCost {
 public:
  virtual ~IFinishBlockCost() = default;
  virtual int DecreaseWormPerBlocksAmount() const = 0;
};

class WormInterraction : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<WormInterraction>& type);

  static constexpr int kCharsPerGrowth = 8;  // crowd characters per growth step
  static constexpr int kMineDamage = 3;
  static constexpr int kBlocksPerVibration = 3;
  static constexpr int kDefaultBlocksPerHitPoint = 1;  // without a finish manager
  static constexpr const char* kFinishMenuState = "FinishMenuState";
  static constexpr float kDeathEffectUp = 1.f, kDeathEffectBack = 0.5f;  // from the head point

  engine::Ref<game::PlayerCharacterController> playerCharacterController{};
  engine::Ref<engine::SphereCollider> sphereCollider{};  // looked up at creation; sized by the worm's body
  int swallowedPartsTheshold = 15;                       // house parts per growth step

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

  // Contacts act on `worm` instead of playerCharacterController from now on (tests, tools).
  void UseWorm(std::unique_ptr<WormContactActions> worm) { wormStandIn_ = std::move(worm); }

  int EatenCharsFromOneSpawner() const { return eatenCharsFromOneSpawner; }
  int SwallowedParts() const { return swallowedParts; }
  int DestroyedBlocksBeforeDecreasing() const { return destroyedBlocksBeforeDecreasing; }
  int DestroyedBlocksBeforeVibration() const { return destroyedBlocksBeforeVibration; }
  bool IsUsedUp() const { return usedUp_; }

 private:
  struct RefLess {
    bool operator()(const engine::ObjectRef& a, const engine::ObjectRef& b) const {
      const engine::SlotId x = a.Id(), y = b.Id();
      return x.index != y.index ? x.index < y.index : x.generation < y.generation;
    }
  };

  // Null when there is neither a stand-in nor a controller.
  WormContactActions* Worm();
  void EatObstacle(engine::GameObject& model);
  void BreakHouse(engine::GameObject& house);
  void SwallowHousePart(engine::GameObject& part);
  void StartCrowd(engine::GameObject& trigger);
  void EatCharacter(engine::GameObject& character);
  void HitMine();
  void HitFinishBlock(engine::GameObject& block);
  void UseUpAtFinish(WormContactActions& worm);

  engine::Ref<DestructibleObstacle> destructibleObstacle{};  // the house touched last
  engine::Ref<CrowdSpawner> crowdSpawner{};                  // the crowd started last
  std::set<engine::ObjectRef, RefLess> movedParts{};
  std::set<engine::ObjectRef, RefLess> runningChars{};
  int eatenCharsFromOneSpawner = 0;
  int destroyedBlocksBeforeDecreasing = 0;
  int destroyedBlocksBeforeVibration = 0;
  int swallowedParts = 0;
  PitchRun swallowPitch_{};  // props swallowed in quick succession climb a scale

  std::unique_ptr<WormContactActions> wormStandIn_{};
  PlayerWormActions playerWorm_{};
  bool usedUp_ = false;  // the run ended at the finish blocks: later block contacts in the step change nothing
};

}  // namespace burrow::game
