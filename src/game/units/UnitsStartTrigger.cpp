/*
 * Sets a spawner's units running on the first contact with a collider tagged as the player.
 */
#include "game/units/UnitsStartTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/shared/Tags.h"
#include "game/units/UnitsSpawner.h"

namespace burrow::game {

void UnitsStartTrigger::Describe(engine::TypeBuilder<UnitsStartTrigger>& type) {
  type.Field("spawner", &UnitsStartTrigger::spawner, "the UnitsSpawner whose units set off");
}

void UnitsStartTrigger::OnTriggerEnter(engine::Collider& other) {
  if (started_ || !other.GetGameObject().CompareTag(Tags::Player)) return;
  UnitsSpawner* units = spawner.Get();
  if (!units) return;
  // Set after the spawner is found, so a contact while the reference is empty does not use up the
  // single start.
  started_ = true;
  units->ActivateAllUnits();
}

}  // namespace burrow::game
