#pragma once
// A thin layer over a stickman's animator: the running speed of the chosen running style, and the
// one-shot animations as triggers. Parameters are addressed by name hashes computed once.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/shared/Enums.h"

namespace burrow::engine {
class Animator;
}

namespace burrow::game {

class StickmanAnimationsController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<StickmanAnimationsController>& type);

  engine::Ref<engine::Animator> animator{};
  Enums::StickmanRunAnimation stickmanRunAnimation = Enums::StickmanRunAnimation::Default;

  void OnCreate() override;

  // Sets only the speed parameter of the current running style.
  void SetRunVelocity(float velocity);
  // Takes effect at the next SetRunVelocity.
  void SetStickmanRunAnimation(Enums::StickmanRunAnimation runAnimation) { stickmanRunAnimation = runAnimation; }
  // Back to the animator's default state, every parameter at its default.
  void StopAll();
  // Only Stun has an animation.
  void DoConditionAnimation(Enums::ConditionEffect condition);
  // Clears every trigger parameter of the animator, by name.
  void ResetAllTriggers();

  void RegularRunning(float value);
  void GoofyRunning(float value);
  void HeroRunning(float value);
  void HandsRunning(float value);
  void DrunkRunning(float value);

  void DoStun();
  // Fires nothing, as before: no stickman picks items up yet.
  void PickItem() {}
  void StumbleBackwards();
  void FailAnimation();
  void VictoryAnimation();
  void CrawlAnimation();
  void SlideDownAnimation();
  void RunAnimation();
  void InWaterRunning();
  void DoFrontFlip();
  void FailSlideDownAnimation();
  void WaterUpCrawlAnimation();
  void LongObstacleHit();
  void FallFlat();
  void RunDownAwareAnimation();

 private:
  void InitializeHashes();
  void SetFloat(int hash, float value);
  void Fire(int hash);

  int _regularRunningVelocity = 0;
  int _goofyRunningVelocity = 0;
  int _heroRunningVelocity = 0;
  int _handsRunningVelocity = 0;
  int _drunkRunningVelocity = 0;
  int _doStun = 0;
  int _pickItem = 0;
  int _stumbleBackwards = 0;
  bool _isItnitialized = false;
  int _failAnimation = 0;
  int _victoryAnimation = 0;
  int _crawlAnimation = 0;
  int _slideDownAnimation = 0;
  int _runningAnimation = 0;
  int _inWaterRunning = 0;
  int _doFrontFlip = 0;
  int _failSlideDown = 0;
  int _waterUpCrawl = 0;
  int _longObstacleHit = 0;
  int _fallFlat = 0;
  int _runDownAware = 0;
};

}  // namespace burrow::game
