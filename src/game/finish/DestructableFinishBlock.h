#pragma once
// One block of the finish row: an intact model and two hidden halves sharing one colour. Smashed, the halves
// fly apart and settle, a coin pays for it and the row's progress counts it; the row's last block also hands
// over to its finish's prize. Blocks smashed in earlier runs are shown already settled (Dissolve).
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "game/worm/WormInterraction.h"

namespace burrow::engine {
class Collider;
class MeshRenderer;
}  // namespace burrow::engine

namespace burrow::game {

// The contact collider should sit on a child object (tagged "FinishBlock"): switching the contact off
// deactivates that object.
class DestructableFinishBlock : public engine::Behaviour, public ISmashableFinishBlock {
 public:
  static void Describe(engine::TypeBuilder<DestructableFinishBlock>& type);

  static constexpr float kHalfSpread = 4.f;  // metres each half ends to the side
  // World Euler angles of the halves: the tumble, then the pose they rest in.
  static constexpr engine::Vec3 kLeftTumble{-95.f, 85.f, -108.f};
  static constexpr engine::Vec3 kRightTumble{-95.f, -85.f, 108.f};
  static constexpr engine::Vec3 kLeftRest{0.2f, -85.f, 2.f};
  static constexpr engine::Vec3 kRightRest{0.2f, 85.f, 2.f};
  static constexpr float kSpreadSeconds = 1.f;
  static constexpr float kTumbleSeconds = 0.5f;
  static constexpr float kSettleSeconds = 1.f;

  engine::ObjectRef MainModel = {};
  engine::ObjectRef RightCell = {};
  engine::ObjectRef LeftCell = {};
  engine::Ref<engine::MeshRenderer> MainModelMeshRenderer = {};
  engine::Ref<engine::MeshRenderer> RightCellMeshRenderer = {};
  engine::Ref<engine::MeshRenderer> LeftCellMeshRenderer = {};
  engine::MaterialPtr meshMaterial = nullptr;  // copied once per block; needs "_BaseColor"

  // One material copy for the block's three renderers; the contact collider found.
  void OnCreate() override;

  // Smashes the block once: later calls change nothing.
  void Blast() override;
  // Colours all three parts of this block only.
  void SetColor(engine::Color color);
  void SetIsLastFinishBlock(bool isLast) { _isLastFinishBlock = isLast; }
  // The settled split pose at once: no contact, no points, no count.
  void Dissolve();

  bool IsLastFinishBlock() const { return _isLastFinishBlock; }
  bool IsActivated() const { return _activated; }
  const engine::MaterialPtr& MaterialInstance() const { return _materialInstance; }

 private:
  void TriggerPrizeZoneEvent();
  void SwitchContactOff();
  void ShowHalves();

  bool _isLastFinishBlock = false;
  engine::Ref<engine::Collider> _collider = {};
  bool _activated = false;
  engine::MaterialPtr _materialInstance = nullptr;
};

}  // namespace burrow::game
