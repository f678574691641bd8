#pragma once
// A box-shaped floor or track piece sized by three numbers and turned about the vertical axis.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class Floor : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Floor>& type);

  float length = 1.f;           // local x scale
  float width = 1.f;            // local z scale
  float height = 1.f;           // local y scale
  float rotation = 0.f;         // degrees about the local vertical axis
  bool updateInEditor = false;  // authoring only

  void OnStart() override { ApplyProperties(); }

  void ApplyProperties();
};

}  // namespace burrow::game
