#pragma once
// What the worm asks its steering once per frame: where the head should go, or nothing to stay put.
#include <optional>

#include "engine/core/Maths.h"

namespace burrow::game {

class IMovementInput {
 public:
  virtual ~IMovementInput() = default;
  virtual std::optional<engine::Vec3> GetNewPosition(const engine::Vec3& oldPoitison) = 0;
};

}  // namespace burrow::game
