#pragma once
// One slab of a drill wall. It holds the intact slab (child "Model") and its debris (child "Cells", rigid
// bodies with mesh renderers). A burst hides the slab, throws the debris apart, shrinks it away and removes
// the slab 0.8 s later, wherever its wall has gone by then.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace burrow::engine {
class Rigidbody;
}

namespace burrow::game {

class SelectWallPart : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SelectWallPart>& type);

  static constexpr const char* kModelName = "Model";
  static constexpr const char* kCellsName = "Cells";
  static constexpr float kExplosionForce = 500.f;
  static constexpr float kExplosionRadius = 2.f;
  static constexpr float kCellShrinkSeconds = 0.75f;
  static constexpr float kLifetimeAfterBlast = 0.8f;

  // Finds "Model" and "Cells" and collects the debris bodies that are switched on (the container itself may
  // be off until the burst).
  void OnCreate() override;

  // Bursts the slab; its debris keeps the colour `partsMaterial` has now. Only the first call acts.
  void Blast(const engine::MaterialPtr& partsMaterial);

  bool IsBlasted() const { return _blasted; }
  size_t CellCount() const { return _cells.size(); }

 private:
  void CollectCells(engine::Transform& under);

  engine::ObjectRef _model{};
  engine::ObjectRef _cellsContainer{};
  std::vector<engine::Ref<engine::Rigidbody>> _cells{};
  bool _blasted = false;
};

}  // namespace burrow::game
