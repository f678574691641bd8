#pragma once
// The trigger that sets its mine off when the worm's head touches it.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Collider;
}

namespace burrow::game {

class Mine;

class MineTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<MineTrigger>& type);

  void OnCreate() override;  // finds the mine among the parents
  void OnTriggerEnter(engine::Collider& other) override;

  game::Mine* GetMine() const { return Mine.Get(); }

 private:
  engine::Ref<game::Mine> Mine{};
};

}  // namespace burrow::game
