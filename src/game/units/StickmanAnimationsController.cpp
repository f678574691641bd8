/*
 * Turns requests from the game into animator parameter writes: floats for running speed, triggers
 * for one-shot animations. Names are hashed once, at creation or at the first SetRunVelocity,
 * whichever comes first. SetFloat and Fire then carry the writes to the animator and do nothing
 * when there is none. StopAll and ResetAllTriggers go to the animator directly and need no hashes.
 */
#include "game/units/StickmanAnimationsController.h"

#include <string>
#include <vector>

#include "engine/render/Animator.h"

namespace burrow::game {

void StickmanAnimationsController::Describe(engine::TypeBuilder<StickmanAnimationsController>& type) {
  type.Field("animator", &StickmanAnimationsController::animator, "the model's animator")
      .Field("stickmanRunAnimation", &StickmanAnimationsController::stickmanRunAnimation,
             "running style driven by SetRunVelocity");
  // Only the methods without parameters are listed; those that take a speed, style or condition
  // are called from code alone.
  type.Method("StopAll", &StickmanAnimationsController::StopAll)
      .Method("ResetAllTriggers", &StickmanAnimationsController::ResetAllTriggers)
      .Method("DoStun", &StickmanAnimationsController::DoStun)
      .Method("PickItem", &StickmanAnimationsController::PickItem)
      .Method("StumbleBackwards", &StickmanAnimationsController::StumbleBackwards)
      .Method("FailAnimation", &StickmanAnimationsController::FailAnimation)
      .Method("VictoryAnimation", &StickmanAnimationsController::VictoryAnimation)
      .Method("CrawlAnimation", &StickmanAnimationsController::CrawlAnimation)
      .Method("SlideDownAnimation", &StickmanAnimationsController::SlideDownAnimation)
      .Method("RunAnimation", &StickmanAnimationsController::RunAnimation)
      .Method("InWaterRunning", &StickmanAnimationsController::InWaterRunning)
      .Method("DoFrontFlip", &StickmanAnimationsController::DoFrontFlip)
      .Method("FailSlideDownAnimation", &StickmanAnimationsController::FailSlideDownAnimation)
      .Method("WaterUpCrawlAnimation", &StickmanAnimationsController::WaterUpCrawlAnimation)
      .Method("LongObstacleHit", &StickmanAnimationsController::LongObstacleHit)
      .Method("FallFlat", &StickmanAnimationsController::FallFlat)
      .Method("RunDownAwareAnimation", &StickmanAnimationsController::RunDownAwareAnimation);
}

void StickmanAnimationsController::OnCreate() { InitializeHashes(); }

void StickmanAnimationsController::InitializeHashes() {
  // Reached from both OnCreate and each SetRunVelocity, so the flag keeps the lookups to a single
  // pass.
  if (_isItnitialized) return;
  using engine::Animator;
  _regularRunningVelocity = Animator::StringToHash("RegularRunningVelocity");
  _goofyRunningVelocity = Animator::StringToHash("GoofyRunningVelocity");
  _heroRunningVelocity = Animator::StringToHash("HeroRunningVelocity");
  _handsRunningVelocity = Animator::StringToHash("HandsRunningVelocity");
  _drunkRunningVelocity = Animator::StringToHash("DrunkRunningVelocity");
  _doStun = Animator::StringToHash("Stun");
  _pickItem = Animator::StringToHash("PickItem");
  _stumbleBackwards = Animator::StringToHash("StumbleBackwards");
  // The parameter names differ from the method names here: FailAnimation fires IsAngryIdle and
  // VictoryAnimation fires IsCheeringIdle. These strings have to match the animator's parameters,
  // not the fields.
  _failAnimation = Animator::StringToHash("IsAngryIdle");
  _victoryAnimation = Animator::StringToHash("IsCheeringIdle");
  _crawlAnimation = Animator::StringToHash("Crawling");
  _slideDownAnimation = Animator::StringToHash("SlideDown");
  _runningAnimation = Animator::StringToHash("Running");
  _inWaterRunning = Animator::StringToHash("InWaterRunning");
  _doFrontFlip = Animator::StringToHash("FrontFlip");
  _failSlideDown = Animator::StringToHash("FailSlideDown");
  _waterUpCrawl = Animator::StringToHash("WaterUpCrawl");
  _longObstacleHit = Animator::StringToHash("LongObstacleHit");
  _fallFlat = Animator::StringToHash("FallFlat");
  _runDownAware = Animator::StringToHash("RunDownAware");
  _isItnitialized = true;
}

// The handle is resolved on every call, so an animator assigned or removed later is picked up
// without further set-up.
void StickmanAnimationsController::SetFloat(int hash, float value) {
  if (engine::Animator* a = animator.Get()) a->SetFloat(hash, value);
}

void StickmanAnimationsController::Fire(int hash) {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(hash);
}

// Hashes the names itself if need be, so a speed set before OnCreate still reaches the right
// parameter. The direct speed setters and the trigger methods do not do this and rely on OnCreate
// or an earlier SetRunVelocity.
void StickmanAnimationsController::SetRunVelocity(float velocity) {
  InitializeHashes();
  using Style = Enums::StickmanRunAnimation;
  // One style, one parameter. After a speed of 1 as Goofy, a change to Hero with speed 0.5 writes
  // 0.5 to the hero parameter, while the goofy one stays at 1 until something else writes it.
  switch (stickmanRunAnimation) {
    case Style::Goofy: SetFloat(_goofyRunningVelocity, velocity); break;
    case Style::Drunk: SetFloat(_drunkRunningVelocity, velocity); break;
    case Style::Hero: SetFloat(_heroRunningVelocity, velocity); break;
    case Style::Hands: SetFloat(_handsRunningVelocity, velocity); break;
    // Default and any style without a case of its own use the regular running parameter.
    default: SetFloat(_regularRunningVelocity, velocity); break;
  }
}

// Stronger than ResetAllTriggers: the running speed is lost too, so it has to be set again before
// the unit runs.
void StickmanAnimationsController::StopAll() {
  if (engine::Animator* a = animator.Get()) a->Rebind();
}

void StickmanAnimationsController::DoConditionAnimation(Enums::ConditionEffect condition) {
  // Other conditions are ignored without a message, so a new one stays invisible until it gets a
  // branch here.
  if (condition == Enums::ConditionEffect::Stun) DoStun();
}

// Works from the animator's own parameter list rather than the hashes above, so it also covers
// triggers this class never fires.
void StickmanAnimationsController::ResetAllTriggers() {
  engine::Animator* a = animator.Get();
  if (!a) return;
  // Copied first: the list belongs to the bound controller.
  std::vector<std::string> triggers;
  // Floats and other kinds are passed over, which leaves the running speed as it was.
  for (const engine::Animator::Parameter& parameter : a->Parameters())
    if (parameter.kind == engine::Animator::ParameterKind::Trigger) triggers.push_back(parameter.name);
  // The names are owned by the local copy, so each view stays valid for the whole loop.
  for (const std::string& name : triggers) a->ResetTrigger(std::string_view(name));
}

// These write one fixed style's speed whatever stickmanRunAnimation says, and leave the other
// styles' speeds alone.
void StickmanAnimationsController::RegularRunning(float value) { SetFloat(_regularRunningVelocity, value); }
void StickmanAnimationsController::GoofyRunning(float value) { SetFloat(_goofyRunningVelocity, value); }
void StickmanAnimationsController::HeroRunning(float value) { SetFloat(_heroRunningVelocity, value); }
void StickmanAnimationsController::HandsRunning(float value) { SetFloat(_handsRunningVelocity, value); }
void StickmanAnimationsController::DrunkRunning(float value) { SetFloat(_drunkRunningVelocity, value); }

// Each of these sets its trigger and returns at once; nothing here waits for the animation or
// clears triggers set earlier.
void StickmanAnimationsController::DoStun() { Fire(_doStun); }
void StickmanAnimationsController::StumbleBackwards() { Fire(_stumbleBackwards); }
void StickmanAnimationsController::FailAnimation() { Fire(_failAnimation); }
void StickmanAnimationsController::VictoryAnimation() { Fire(_victoryAnimation); }
void StickmanAnimationsController::CrawlAnimation() { Fire(_crawlAnimation); }
void StickmanAnimationsController::SlideDownAnimation() { Fire(_slideDownAnimation); }
void StickmanAnimationsController::RunAnimation() { Fire(_runningAnimation); }
void StickmanAnimationsController::InWaterRunning() { Fire(_inWaterRunning); }
void StickmanAnimationsController::DoFrontFlip() { Fire(_doFrontFlip); }
void StickmanAnimationsController::FailSlideDownAnimation() { Fire(_failSlideDown); }
void StickmanAnimationsController::WaterUpCrawlAnimation() { Fire(_waterUpCrawl); }
void StickmanAnimationsController::LongObstacleHit() { Fire(_longObstacleHit); }
void StickmanAnimationsController::FallFlat() { Fire(_fallFlat); }
void StickmanAnimationsController::RunDownAwareAnimation() { Fire(_runDownAware); }

}  // namespace burrow::game
