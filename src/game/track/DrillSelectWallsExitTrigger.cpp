/*
 * Lowers the whole wall row once the player has passed and then destroys it. The row is found at
 * creation, and a flag lets only the first entry start the movement.
 */
#include "game/track/DrillSelectWallsExitTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/shared/Tags.h"
#include "game/track/DrillSelectWalls.h"

namespace burrow::game {

void SelectWallsExitTrigger::Describe(engine::TypeBuilder<SelectWallsExitTrigger>& /*type*/) {}

void SelectWallsExitTrigger::OnCreate() {
  _selectWalls = GetGameObject().GetComponentInParent<SelectWalls>();
  if (!_selectWalls.Get())
    engine::Log::Error("SelectWallsExitTrigger '" + GetGameObject().Name() + "': no SelectWalls among its parents");
}

void SelectWallsExitTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  SelectWalls* row = _selectWalls.Get();
  if (!row || _sinking) return;  // one sinking: a second would destroy the row twice
  _sinking = true;
  // The callback captures a handle by value instead of this trigger or a row pointer, so a row
  // removed by other means during the 0.5 s is simply skipped.
  const engine::ObjectRef rowObject = &row->GetGameObject();
  engine::Tweens::MoveY(row->GetTransform(), kSinkToY, kSinkSeconds).OnComplete([rowObject] {
    if (engine::GameObject* sunk = rowObject.Get()) sunk->GetWorld().Destroy(*sunk);
  });
}

}  // namespace burrow::game
