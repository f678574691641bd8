/*
 * Shapes and colours one stickman: blend shape weights go to the mesh, and cloned materials carry
 * the costume colour. OnCreate applies the serialized values, and Initialize may later replace
 * them with a colour and a preset and apply everything again. ApplyColor keeps the costume clone
 * it made, and RimBlink animates that clone, so a blink does nothing until colours have been
 * applied to a mesh.
 */
#include "game/units/StickmanBodyCustomizer.h"

#include <algorithm>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/progress/WorldParametersManager.h"
#include "game/units/StickmanTextController.h"

namespace burrow::game {

void StickmanBodyCustomizer::Describe(engine::TypeBuilder<StickmanBodyCustomizer>& type) {
  type.Field("stickmanMesh", &StickmanBodyCustomizer::stickmanMesh, "body mesh, blend shapes 0..4")
      .Field("baseColor", &StickmanBodyCustomizer::baseColor, "costume colour")
      .Field("headSizeBlandShape", &StickmanBodyCustomizer::headSizeBlandShape, "blend shape 0, 0..100")
      .Field("chubbySizeBlandShape", &StickmanBodyCustomizer::chubbySizeBlandShape, "blend shape 1, 0..100")
      .Field("fatAmountBlandShape", &StickmanBodyCustomizer::fatAmountBlandShape, "blend shape 2, 0..100")
      .Field("femaleAmountBlandShape", &StickmanBodyCustomizer::femaleAmountBlandShape, "blend shape 3, 0..100")
      .Field("sphereHeadSizeBlandShape", &StickmanBodyCustomizer::sphereHeadSizeBlandShape, "blend shape 4, 0..100")
      .Field("StickmanBodyMaterial", &StickmanBodyCustomizer::StickmanBodyMaterial, "skin material template")
      .Field("StickmanCostumeMaterial", &StickmanBodyCustomizer::StickmanCostumeMaterial,
             "costume material template with _Color, _RimMin, _RimMax")
      .Field("stickmanTextController", &StickmanBodyCustomizer::stickmanTextController, "the unit's labels");
  type.Method("RimBlink", &StickmanBodyCustomizer::RimBlink);
}

void StickmanBodyCustomizer::OnCreate() {
  if (StickmanTextController* labels = stickmanTextController.Get()) labels->SetNameText();
  ApplyProperties();
}

StickmanBodyCustomizer* StickmanBodyCustomizer::Initialize(std::optional<engine::Color> color,
                                                           std::optional<std::vector<float>> params) {
  // A missing colour keeps the current one, but missing params clear the stored preset. The shape
  // fields still hold what an earlier preset wrote, so that shape is applied again.
  if (color) baseColor = *color;
  bodyParams = std::move(params);
  ApplyProperties();
  return this;
}

void StickmanBodyCustomizer::ApplyProperties() {
  ApplyBodyParams({headSizeBlandShape, chubbySizeBlandShape, fatAmountBlandShape, femaleAmountBlandShape,
                   sphereHeadSizeBlandShape},
                  bodyParams);
  ApplyColor();
}

void StickmanBodyCustomizer::ApplyBodyParams(std::vector<float> weights,
                                             const std::optional<std::vector<float>>& preset) {
  if (preset) {
    // A short preset fills only the fields it has entries for.
    float* fields[] = {&headSizeBlandShape, &chubbySizeBlandShape, &fatAmountBlandShape, &femaleAmountBlandShape,
                       &sphereHeadSizeBlandShape};
    for (size_t i = 0; i < std::size(fields) && i < preset->size(); ++i) *fields[i] = (*preset)[i];
    // The preset replaces the whole list, whatever its length. With {50, 20}, only blend shapes 0
    // and 1 are written and the other three keep their weights.
    weights = *preset;
  }
  // All zeros, or an empty preset, write nothing, so the mesh keeps the weights it has.
  if (std::all_of(weights.begin(), weights.end(), [](float w) { return w == 0.f; })) return;
  engine::SkinnedMeshRenderer* mesh = stickmanMesh.Get();
  if (!mesh) return;
  for (size_t i = 0; i < weights.size(); ++i) mesh->SetBlendShapeWeight(static_cast<int>(i), weights[i]);
}

void StickmanBodyCustomizer::ApplyColor() {
  engine::SkinnedMeshRenderer* mesh = stickmanMesh.Get();
  if (!mesh) return;
  // Clones keep one unit's colour and blink out of the shared templates; without a template a
  // plain material stands in.
  engine::MaterialPtr body = StickmanBodyMaterial ? StickmanBodyMaterial->Clone() : std::make_shared<engine::Material>();
  engine::MaterialPtr costume =
      StickmanCostumeMaterial ? StickmanCostumeMaterial->Clone() : std::make_shared<engine::Material>();
  costume->SetColor("_Color", baseColor);
  _activeCostumeMaterial = costume;
  // Order matters: the costume takes slot 0 and the skin slot 1.
  mesh->SetMaterials({costume, body});
}

void StickmanBodyCustomizer::RimBlink() {
  engine::MaterialPtr material = _activeCostumeMaterial;
  if (!material) return;
  // Ends a blink still running on this material, so two never drive the same rim values.
  engine::Tweens::Kill(material, true);
  const WorldParametersManager* parameters = WorldParametersManager::Instance();
  // Without a manager, a temporary one supplies the default time.
  const float magnetTime = parameters ? parameters->DropItemMagnetTime : WorldParametersManager().DropItemMagnetTime;
  engine::Material* m = material.get();  // the tweens never outlive it: it is their target
  engine::Tweens::To([m] { return m->GetFloat("_RimMin"); }, [m](float v) { m->SetFloat("_RimMin", v); }, 0.f, 0.05f,
                     material);
  // Two yoyo loops go up and back, each lasting 0.8 of the magnet time: 0.5 s gives 0.4 s each
  // way, 0.8 s in all. Completion then puts both rim values back to off.
  engine::Tweens::To([m] { return m->GetFloat("_RimMax"); }, [m](float v) { m->SetFloat("_RimMax", v); }, 1.f,
                     magnetTime * 0.8f, material)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([m] {
        m->SetFloat("_RimMin", kRimOff);
        m->SetFloat("_RimMax", kRimOff);
      });
}

}  // namespace burrow::game
