/*
 * Builds a stack of slabs from TotalPower and takes it down from the bottom as power is drilled
 * away. Instantiate copies the material, spawns the slabs and only then opens OnUpdate through
 * _isInitialized. Drill lowers _currentPower and lets UpdateSize compare it with the slab count;
 * _parts keeps the slabs in order, bottom at the front. The slabs share one material, so OnUpdate
 * recolours the wall with one call.
 */
#include "game/track/DrillSelectWallObstacle.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/track/DrillSelectWallPart.h"

namespace burrow::game {

void SelectWallObstacle::Describe(engine::TypeBuilder<SelectWallObstacle>& type) {
  type.Field("SelectWallPart", &SelectWallObstacle::SelectWallPart, "slab template: SelectWallPart, Model, Cells");
  type.Field("WallMaterial", &SelectWallObstacle::WallMaterial, "base material; recoloured through _BaseColor");
  // One slab per unit of power.
  type.Field("TotalPower", &SelectWallObstacle::TotalPower, "power of the wall; the row overwrites it",
             engine::Range(1, kMostPower));
}

void SelectWallObstacle::OnUpdate() {
  if (!_isInitialized) return;
  _targetWallColor = ColorForPower(_currentPower);
  if (_wallMaterialInstance) _wallMaterialInstance->SetColor(kColorProperty, _targetWallColor);
}

// Power 4 gives p = 0.2, which is 0.6 of the way from green to yellow; power 10 gives 0.5, 0.75 of
// the way from yellow to orange; power 20 gives 1, 0.75 of the way from orange to red.
engine::Color SelectWallObstacle::ColorForPower(float power) const {
  // Three blends that do not meet at their borders: the jumps at 0.33 and 0.66 are part of the look.
  const float p = power / kPowerForFullScale;
  if (p < 0.33f) return engine::Lerp(_lowTierWallColor, _lowMidTierWallColor, p * 3.f);
  if (p < 0.66f) return engine::Lerp(_lowMidTierWallColor, _midTierWallColor, p * 1.5f);
  return engine::Lerp(_midTierWallColor, _highTierWallColor, (p - 0.5f) * 1.5f);
}

void SelectWallObstacle::Instantiate() {
  _currentPower = TotalPower;
  if (WallMaterial) {
    _wallMaterialInstance = WallMaterial->Clone();
  } else {
    engine::Log::Error("SelectWallObstacle '" + GetGameObject().Name() + "': WallMaterial is missing");
    _wallMaterialInstance = std::make_shared<engine::Material>();
  }
  SpawnParts();
  UpdateSize(false);
  _isInitialized = true;
}

void SelectWallObstacle::SpawnParts() {
  if (!SelectWallPart) {
    engine::Log::Error("SelectWallObstacle '" + GetGameObject().Name() + "': SelectWallPart template is missing");
    return;
  }
  // A fraction gets a slab of its own: 2.5 runs i through 0, 1 and 2, three slabs, matching the
  // ceil in UpdateSize.
  for (int i = 0; static_cast<float>(i) < TotalPower; ++i) {
    engine::GameObject* slab = GetWorld().Instantiate(*SelectWallPart, &GetTransform());
    if (!slab) continue;
    engine::Transform& t = slab->GetTransform();
    t.SetPosition(t.Position() + engine::Vec3(0.f, kSlabHeight * static_cast<float>(i), 0.f));
    if (auto* renderer = slab->GetComponentInChildren<engine::MeshRenderer>()) {
      std::vector<engine::MaterialPtr> materials = renderer->SharedMaterials();
      // Only the first slot is replaced; a renderer without materials gets one slot for it.
      if (materials.empty()) materials.emplace_back();
      materials[0] = _wallMaterialInstance;
      renderer->SetMaterials(std::move(materials));
    }
    auto* part = slab->GetComponent<game::SelectWallPart>();
    if (!part) {
      engine::Log::Error("SelectWallObstacle '" + GetGameObject().Name() + "': slab template '" +
                         SelectWallPart->Path() + "' has no SelectWallPart on its root");
      // The slab stays standing but is left out of _parts, so it neither slides nor bursts.
      continue;
    }
    _parts.emplace_back(part);
  }
}

bool SelectWallObstacle::Drill(float power) {
  _currentPower -= power;
  if (_currentPower <= 0.f) {
    UpdateSize(true);
    return false;
  }
  UpdateSize(false);
  return true;
}

void SelectWallObstacle::FinishDrill() { GetWorld().Destroy(GetGameObject()); }

void SelectWallObstacle::UpdateSize(bool isLast) {
  if (isLast) {
    BlastBottomPart();
    return;
  }
  // With 3 slabs, 2.1 power left still needs 3 and nothing happens; at 2.0 the bottom one goes.
  // One call bursts at most one slab.
  if (static_cast<float>(_parts.size()) <= std::ceil(_currentPower)) return;
  BlastBottomPart();
  for (const engine::Ref<game::SelectWallPart>& ref : _parts) {
    game::SelectWallPart* part = ref.Get();
    if (!part) continue;
    engine::Transform& t = part->GetTransform();
    engine::Tweens::MoveY(t, t.Position().y - kSlabHeight, kSlideSeconds).SetEase(engine::Ease::InOutCubic);
  }
}

void SelectWallObstacle::BlastBottomPart() {
  // A wall built without slabs (power below 1) has nothing to burst; drilling it still ends.
  if (_parts.empty()) return;
  // Copied before pop_front, which destroys the element it came from.
  engine::Ref<game::SelectWallPart> bottom = _parts.front();
  _parts.pop_front();
  if (game::SelectWallPart* part = bottom.Get()) part->Blast(_wallMaterialInstance);
}

game::SelectWallPart* SelectWallObstacle::BottomPart() const { return _parts.empty() ? nullptr : _parts.front().Get(); }

}  // namespace burrow::game
