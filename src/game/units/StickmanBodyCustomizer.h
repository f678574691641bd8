#pragma once
// A stickman's body shape (five blend-shape weights, or a preset) and costume colour. Every application
// gives the mesh fresh copies of the body and costume materials, so units never share a colour by accident.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace burrow::engine {
class SkinnedMeshRenderer;
}

namespace burrow::game {

class StickmanTextController;

class StickmanBodyCustomizer : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<StickmanBodyCustomizer>& type);

  engine::Ref<engine::SkinnedMeshRenderer> stickmanMesh{};  // blend shapes 0..4: the five weights below
  engine::Color baseColor{};                                  // costume colour
  float headSizeBlandShape = 0.f;
  float chubbySizeBlandShape = 0.f;
  float fatAmountBlandShape = 0.f;
  float femaleAmountBlandShape = 0.f;
  float sphereHeadSizeBlandShape = 0.f;
  engine::MaterialPtr StickmanBodyMaterial = nullptr;     // skin
  engine::MaterialPtr StickmanCostumeMaterial = nullptr;  // has _Color, _RimMin, _RimMax
  engine::Ref<StickmanTextController> stickmanTextController{};

  static constexpr float kRimOff = 2.f;  // _RimMin = _RimMax = 2 turns the rim light off

  // Empties the name label and applies the look.
  void OnCreate() override;

  // A colour replaces baseColor; bodyParams replaces the preset (none clears it). Applies the look again.
  StickmanBodyCustomizer* Initialize(std::optional<engine::Color> color = std::nullopt,
                                     std::optional<std::vector<float>> bodyParams = std::nullopt);
  // Rim light flashes on and off twice over 1.6 x DropItemMagnetTime, then goes off; a blink in progress
  // jumps to its end first.
  void RimBlink();

  const engine::MaterialPtr& ActiveCostumeMaterial() const { return _activeCostumeMaterial; }
  const std::optional<std::vector<float>>& BodyParams() const { return bodyParams; }

 private:
  void ApplyProperties();
  // With a preset, its weights replace the five fields and all of its entries are written. All-zero
  // weights leave the template's blend shapes alone.
  void ApplyBodyParams(std::vector<float> weights, const std::optional<std::vector<float>>& preset);
  void ApplyColor();

  engine::MaterialPtr _activeCostumeMaterial = nullptr;
  std::optional<std::vector<float>> bodyParams = std::nullopt;
};

}  // namespace burrow::game
