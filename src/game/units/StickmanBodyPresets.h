#pragma once
// Seven ready-made stickman body shapes, each five blend-shape weights in the body customizer's order
// (head size, chubby, fat, female, sphere head).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class StickmanBodyPresets : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<StickmanBodyPresets>& type);

  std::vector<float> body1 = {};
  std::vector<float> body2 = {};
  std::vector<float> body3 = {};
  std::vector<float> body4 = {};
  std::vector<float> body5 = {};
  std::vector<float> body6 = {};
  std::vector<float> body7 = {};

  // A new list, body1 to body7.
  std::vector<std::vector<float>> GetStickmanBodyPresets() const;
};

}  // namespace burrow::game
