#pragma once
// The trigger behind a drill-wall row: once the worm's head has passed, the row sinks out of sight (to world
// y = -30 in 0.5 s) and is removed with every wall still standing.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Collider;
}

namespace burrow::game {

class SelectWalls;

class SelectWallsExitTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SelectWallsExitTrigger>& type);

  static constexpr float kSinkToY = -30.f;
  static constexpr float kSinkSeconds = 0.5f;

  void OnCreate() override;  // finds the row among the parents
  void OnTriggerEnter(engine::Collider& other) override;

  bool IsSinking() const { return _sinking; }

 private:
  engine::Ref<SelectWalls> _selectWalls{};
  bool _sinking = false;
};

}  // namespace burrow::game
