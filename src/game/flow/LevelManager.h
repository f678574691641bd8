#pragma once
// One per level scene: hands the level's track spline to the run tracker.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Spline;
}

namespace burrow::game {

class LevelManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<LevelManager>& type);

  engine::Ref<engine::Spline> LevelSpline{};
};

}  // namespace burrow::game
