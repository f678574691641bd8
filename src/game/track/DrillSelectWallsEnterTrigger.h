#pragma once
// The trigger in front of a drill-wall row: the worm's wall contact entering it starts the drill.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Collider;
}

namespace burrow::game {

class SelectWalls;

class SelectWallsEnterTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SelectWallsEnterTrigger>& type);

  void OnCreate() override;  // finds the row among the parents
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<SelectWalls> _selectWalls{};
};

}  // namespace burrow::game
