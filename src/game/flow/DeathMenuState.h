#pragma once
// The screen after the worm died: reports the death and offers the same level again.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/AState.h"

namespace burrow::engine {
class Canvas;
}

namespace burrow::game {

class DeathMenuState : public AState {
 public:
  static void Describe(engine::TypeBuilder<DeathMenuState>& type);

  engine::Ref<engine::Canvas> deathCanvas = {};

  // Shows the screen, reports "Death" with the level, switches the worm's speed trails off.
  void Enter(AState* from) override;
  void Exit(AState* to) override;
  void Tick() override {}
  std::string GetName() const override { return "DeathMenuState"; }

  // Reports "TryAgainAfterDeath" and goes back to the menu, which reloads the base scene with the stored
  // level unchanged: the same level is played again.
  void TryAgain();
};

}  // namespace burrow::game
