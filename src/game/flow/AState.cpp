/*
 * Describes the field that the states have in common, their link to the manager.
 */
#include "game/flow/AState.h"

#include "game/flow/GameManager.h"

namespace burrow::game {

void AState::Describe(engine::TypeBuilder<AState>& type) {
  type.Field("manager", &AState::manager, "written by the manager at start-up");
}

}  // namespace burrow::game
