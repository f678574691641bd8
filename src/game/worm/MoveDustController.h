#pragma once
// Marks the object that holds the dust effect under the worm; the worm shows and hides it.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class MoveDustController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<MoveDustController>& type);
};

}  // namespace burrow::game
