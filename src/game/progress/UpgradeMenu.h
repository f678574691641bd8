#pragma once
// The shop panel: after any purchase every upgrade button under it re-checks whether the player can afford it.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class UpgradeMenu : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UpgradeMenu>& type);

  // Sends "UpdateItemAvailability" to the panel's object and everything below it.
  void UpdateItemsAvailability();
};

}  // namespace burrow::game
