#pragma once
// Spins its object about its own axes for as long as it exists.
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class Rotate : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Rotate>& type);

  float speed = 0.f;              // multiplier of eulerAngles
  engine::Vec3 eulerAngles{0.f};  // degrees per second about each local axis

  void OnUpdate() override;

 private:
  engine::Vec3 lastStep_{std::numeric_limits<float>::quiet_NaN()};  // NaN: nothing worked out yet
  engine::Quat lastTurn_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace burrow::game
