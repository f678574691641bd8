/*
 * Turns an intact slab into flying debris, once. Creation looks up the two child objects and
 * gathers handles to the rigid bodies below the debris container; the burst later swaps the slab
 * for that debris, colours it, pushes it and schedules the removal. The gathered list links the
 * two steps, so a burst before creation finds nothing to throw.
 */
#include "game/track/DrillSelectWallPart.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/services/GameSounds.h"
#include "game/services/VibrationManager.h"

namespace burrow::game {

void SelectWallPart::Describe(engine::TypeBuilder<SelectWallPart>& /*type*/) {}

void SelectWallPart::OnCreate() {
  engine::Transform& own = GetTransform();
  engine::Transform* model = own.Find(kModelName);
  engine::Transform* cells = own.Find(kCellsName);
  if (!model || !cells) {
    engine::Log::Error("SelectWallPart '" + GetGameObject().Name() + "': needs children named '" + kModelName +
                       "' and '" + kCellsName + "'");
  }
  if (model) _model = &model->GetGameObject();
  if (cells) {
    _cellsContainer = &cells->GetGameObject();
    CollectCells(*cells);
  }
}

// Walks the hierarchy depth first. An object without a body is still searched for bodies below it,
// while a switched-off one is skipped together with its whole subtree.
void SelectWallPart::CollectCells(engine::Transform& under) {
  for (engine::Transform* child : under.Children()) {
    engine::GameObject& cell = child->GetGameObject();
    if (!cell.ActiveSelf()) continue;  // switched-off debris stays put
    if (auto* body = cell.GetComponent<engine::Rigidbody>()) _cells.emplace_back(body);
    CollectCells(*child);
  }
}

void SelectWallPart::Blast(const engine::MaterialPtr& partsMaterial) {
  if (_blasted) return;
  _blasted = true;
  // A copy of its own: the wall keeps recolouring its material, the debris keeps the colour of this moment.
  engine::MaterialPtr debrisMaterial = partsMaterial ? partsMaterial->Clone() : nullptr;
  if (engine::GameObject* model = _model.Get()) model->SetActive(false);
  if (engine::GameObject* cells = _cellsContainer.Get()) cells->SetActive(true);

  const engine::Vec3 centre = GetTransform().Position();
  for (const engine::Ref<engine::Rigidbody>& ref : _cells) {
    engine::Rigidbody* body = ref.Get();
    if (!body) continue;
    engine::GameObject& cell = body->GetGameObject();
    // Without a material the cells keep their own, but they are still thrown and shrunk.
    if (auto* renderer = cell.GetComponent<engine::MeshRenderer>(); renderer && debrisMaterial)
      renderer->SetMaterials({debrisMaterial});
    // Drawn anew for each cell: the blast centre shifts up to 1 along world z, so the pieces do
    // not all fly from one point.
    const float along = engine::Random::Range(-1.f, 1.f);
    body->AddExplosionForce(kExplosionForce, centre + engine::Vec3(0.f, 0.f, along), kExplosionRadius);
    engine::Tweens::Scale(cell.GetTransform(), 0.f, kCellShrinkSeconds).SetEase(engine::Ease::InOutCubic);
  }
  if (VibrationManager* vibration = VibrationManager::instance())
    vibration->PlayPreset(engine::HapticPreset::RigidImpact);
  engine::Sound::Play(GameSounds::WallBlast);

  // Off the wall, so the debris finishes flying even when the wall goes first.
  GetTransform().SetParent(nullptr, true);
  // The delay must outlast the shrinking: 0.8 s against 0.75 s leaves 0.05 s after the cells reach
  // zero scale.
  GetWorld().Destroy(GetGameObject(), kLifetimeAfterBlast);
}

}  // namespace burrow::game
