/*
 * Finds the mine above it in the hierarchy once, at creation, and destroys it with its effect when
 * a collider tagged as player enters.
 */
#include "game/track/MineTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/shared/Tags.h"
#include "game/track/Mine.h"

namespace burrow::game {

void MineTrigger::Describe(engine::TypeBuilder<MineTrigger>& /*type*/) {}

void MineTrigger::OnCreate() {
  Mine = GetGameObject().GetComponentInParent<game::Mine>();
  if (!Mine.Get()) engine::Log::Error("MineTrigger '" + GetGameObject().Name() + "': no Mine among its parents");
}

void MineTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  // Read at each touch, since the mine may be missing.
  if (game::Mine* mine = Mine.Get()) mine->DestroyWithEffect();
}

}  // namespace burrow::game
