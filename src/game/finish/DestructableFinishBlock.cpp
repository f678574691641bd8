/*
 * Turns an intact finish block into two split halves, either as an animated smash or directly in
 * the settled pose. Both paths switch the contact off, hide the main model and show the halves,
 * and both end in the same offsets and rest angles. The smash also advances the stored row count,
 * plays a sound, sends out points and, on the last block, starts the prize through a message to
 * the parent object. OnCreate must run before SetColor, which uses the material made there.
 */
#include "game/finish/DestructableFinishBlock.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/finish/FinishManager.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/GameSounds.h"
#include "game/services/SoundPitch.h"
#include "game/shared/SaturatingAdd.h"
#include "game/track/TrackWorm.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {

namespace {

using engine::Vec3;

void SetActive(const engine::ObjectRef& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// One half's flight, in the fixed step: out to the side while it tumbles, then it turns into its rest pose.
void FlyApart(const engine::ObjectRef& half, float side, const Vec3& tumble, const Vec3& rest) {
  engine::Transform* t = half.GetTransform();
  if (!t) return;
  using Block = DestructableFinishBlock;
  // The slide and the tumble start together: the tumble ends at 0.5 s, the slide at 1 s and the
  // settling turn at 1.5 s.
  engine::Tweens::Move(*t, t->Position() + Vec3(side, 0.f, 0.f), Block::kSpreadSeconds)
      .SetPhase(engine::TweenPhase::Fixed);
  engine::Tweens::Rotate(*t, tumble, Block::kTumbleSeconds)
      .SetPhase(engine::TweenPhase::Fixed)
      .OnComplete([half, rest] {
        // The half is looked up again because it may be gone by the time the tumble ends.
        if (engine::Transform* settling = half.GetTransform())
          engine::Tweens::Rotate(*settling, rest, Block::kSettleSeconds).SetPhase(engine::TweenPhase::Fixed);
      });
}

// The offset is added to the current position, so a second call would push the half another 4 m
// out.
void PlaceAtRest(const engine::ObjectRef& half, float side, const Vec3& rest) {
  engine::Transform* t = half.GetTransform();
  if (!t) return;
  t->SetPosition(t->Position() + Vec3(side, 0.f, 0.f));
  t->SetEulerAngles(rest);
}

}  // namespace

void DestructableFinishBlock::Describe(engine::TypeBuilder<DestructableFinishBlock>& type) {
  type.Field("MainModel", &DestructableFinishBlock::MainModel, "the intact block")
      .Field("RightCell", &DestructableFinishBlock::RightCell, "right half, hidden until split")
      .Field("LeftCell", &DestructableFinishBlock::LeftCell, "left half, hidden until split")
      .Field("MainModelMeshRenderer", &DestructableFinishBlock::MainModelMeshRenderer)
      .Field("RightCellMeshRenderer", &DestructableFinishBlock::RightCellMeshRenderer)
      .Field("LeftCellMeshRenderer", &DestructableFinishBlock::LeftCellMeshRenderer)
      .Field("meshMaterial", &DestructableFinishBlock::meshMaterial, "copied per block, coloured through _BaseColor");
  type.Method("Blast", &DestructableFinishBlock::Blast).Method("Dissolve", &DestructableFinishBlock::Dissolve);
}

void DestructableFinishBlock::OnCreate() {
  // Colouring the shared material would recolour every block using it, hence the clone. The empty
  // fallback keeps the pointer non-null for SetColor.
  _materialInstance = meshMaterial ? meshMaterial->Clone() : std::make_shared<engine::Material>();
  _collider = GetGameObject().GetComponentInChildren<engine::Collider>();
}

void DestructableFinishBlock::Blast() {
  // Without this guard a repeated contact would count and pay for the same block again.
  if (_activated) return;
  SwitchContactOff();
  _activated = true;
  SetActive(MainModel, false);
  ShowHalves();

  FinishManager* manager = FinishManager::instance();
  // Blocks are smashed in row order, so the count before this one is its place in the row.
  const int place = manager ? manager->DestroyedBlocksForThisUpgradeLevel() : 0;
  // The count is stored at each smash, and Finish reads it to dissolve that many blocks when it
  // next lays out the row. With 3 already smashed, this block takes place 3 and stores 4.
  if (manager) manager->SetDestroyedBlocksForThisUpgradeLevel(SaturatingAdd(place, 1));
  engine::Sound::Play(GameSounds::BlockSmash, 1.f,
                      PitchAlongRow(place, manager ? manager->GetBlocksAmountPerLevel() : 1));
  FlyApart(LeftCell, -kHalfSpread, kLeftTumble, kLeftRest);
  FlyApart(RightCell, kHalfSpread, kRightTumble, kRightRest);
  if (manager) {
    const WorldParametersManager* parameters = WorldParametersManager::Instance();
    // Without a parameters object, the amount comes from the default value in a freshly built one.
    const int points = parameters ? parameters->coinsPerFinishBlock : WorldParametersManager{}.coinsPerFinishBlock;
    // With a coin overlay the points are credited through the coin's callback, otherwise at once.
    manager->AddPointsWithAnim(points, GetTransform());
  }
  if (_isLastFinishBlock) TriggerPrizeZoneEvent();
}

void DestructableFinishBlock::SetColor(engine::Color color) {
  _materialInstance->SetColor("_BaseColor", color);
  // All three renderers share the one instance, so the halves already match the intact model when
  // they appear.
  for (const auto& renderer : {MainModelMeshRenderer, RightCellMeshRenderer, LeftCellMeshRenderer})
    if (engine::MeshRenderer* r = renderer.Get()) r->SetMaterials({_materialInstance});
}

void DestructableFinishBlock::Dissolve() {
  SwitchContactOff();
  SetActive(MainModel, false);
  PlaceAtRest(LeftCell, -kHalfSpread, kLeftRest);
  PlaceAtRest(RightCell, kHalfSpread, kRightRest);
  ShowHalves();
}

void DestructableFinishBlock::TriggerPrizeZoneEvent() {
  if (PlayerCharacterController* worm = TrackWorm()) {
    worm->StopDustEffect();
    worm->StopTrailsEffect();
  }
  // Finish registers a method under this name that starts the prize sequence, so the string must
  // match its Describe. Without a parent no prize is triggered.
  if (engine::Transform* finish = GetTransform().Parent())
    GetWorld().BroadcastMessage(finish->GetGameObject(), "TriggerPrizeZone");
}

void DestructableFinishBlock::SwitchContactOff() {
  engine::Collider* contact = _collider.Get();
  // A block without a collider has no contact to end, and the callers carry on with the split.
  if (!contact) return;
  // A collider on the block's own object is switched off alone; deactivating it would hide the halves too.
  if (&contact->GetGameObject() == &GetGameObject())
    contact->SetEnabled(false);
  else
    contact->GetGameObject().SetActive(false);
}

void DestructableFinishBlock::ShowHalves() {
  SetActive(RightCell, true);
  SetActive(LeftCell, true);
}

}  // namespace burrow::game
