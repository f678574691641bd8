#pragma once
// Base of the game's screens and of the run: a state of the GameManager's stack, addressed by its name.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class GameManager;

// Enter and Exit run inside the GameManager call that changes the top: Exit of the old top first, then
// Enter of the new one, and only then does the stack change, so topState() still reads the old top in both.
class AState : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<AState>& type);

  // Set by the manager when it builds its table; states ask it for transitions.
  engine::Ref<GameManager> manager = {};

  // This state became the top; `from` is the former top, null when the stack was empty.
  virtual void Enter(AState* from) = 0;
  // This state stops being the top; `to` is the state about to be entered.
  virtual void Exit(AState* to) = 0;
  // Once per frame while on top.
  virtual void Tick() = 0;
  // The same text for every object of a class.
  virtual std::string GetName() const = 0;
};

}  // namespace burrow::game
