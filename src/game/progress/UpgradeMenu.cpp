/*
 * Relays one call to the whole panel by message name, so the menu keeps no list of its buttons.
 */
#include "game/progress/UpgradeMenu.h"

#include "engine/core/World.h"

namespace burrow::game {

void UpgradeMenu::Describe(engine::TypeBuilder<UpgradeMenu>& type) {
  type.Method("UpdateItemsAvailability", &UpgradeMenu::UpdateItemsAvailability);
}

void UpgradeMenu::UpdateItemsAvailability() {
  GetWorld().BroadcastMessage(GetGameObject(), "UpdateItemAvailability");
}

}  // namespace burrow::game
