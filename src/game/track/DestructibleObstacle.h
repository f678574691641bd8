#pragma once
// A house the worm tears apart. It holds two forms: the intact model with one trigger (tagged
// "DestructibleObstacle"), and an inactive container of loose cells, each with a trigger on an object tagged
// "DestructibleObstaclePart". The worm's head breaks the house at its first touch, then hands over every cell
// it touches; each is pulled towards the head, shrinking and tumbling, and removed. The house itself stays.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Collider;
}

namespace burrow::game {

class DestructibleObstacle : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<DestructibleObstacle>& type);

  static constexpr float kMagnetTime = 0.5f;  // seconds from a cell's touch to its removal

  engine::ObjectRef MainModel{};
  engine::ObjectRef CellsContainer{};
  engine::Ref<engine::Collider> Collider{};  // the intact house's trigger

  // Breaks the house: the intact model and its trigger go, the cells show. Only the first call acts.
  void SetHouseParts();
  // Pulls `housePart` into the worm's head. The head calls it once per cell, on the house it touched last;
  // the house does not check that the cell is its own.
  void MoveHousePart(engine::ObjectRef housePart);

  bool IsActivated() const { return _activated; }

 private:
  engine::Sequence StartMagnetToTarget(engine::ObjectRef housePart);

  bool _activated = false;
};

}  // namespace burrow::game
