/*
 * Passes speed and idle requests to the animator by parameter hash. OnCreate must run before the
 * other calls, because it fills in the hashes they use; without an animator they do nothing.
 */
#include "game/units/Character.h"

#include "engine/render/Animator.h"

namespace burrow::game {

void Character::Describe(engine::TypeBuilder<Character>& type) {
  type.Field("animator", &Character::animator, "animator with a Velocity float and an Idle trigger");
  type.Method("StopAll", &Character::StopAll).Method("StopJumpRun", &Character::StopJumpRun);
}

void Character::OnCreate() {
  _velocity = engine::Animator::StringToHash("Velocity");
  _idle = engine::Animator::StringToHash("Idle");
}

void Character::SetVelocity(float value) {
  if (engine::Animator* a = animator.Get()) a->SetFloat(_velocity, value);
}

void Character::StopAll() {
  SetVelocity(0.f);
  // Rebinding comes last, so the animator ends in its default state.
  if (engine::Animator* a = animator.Get()) a->Rebind();
}

void Character::StopJumpRun() {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(_idle);
  SetVelocity(1.f);
}

}  // namespace burrow::game
