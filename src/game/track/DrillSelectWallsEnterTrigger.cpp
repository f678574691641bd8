/*
 * Passes the worm's wall contact on to the row of walls above it in the hierarchy. The row is
 * looked up once at creation and kept as a handle; StartDrill itself ignores entries that come
 * while a drill is running.
 */
#include "game/track/DrillSelectWallsEnterTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/shared/Tags.h"
#include "game/track/DrillSelectWalls.h"
#include "game/worm/WormWallInterraction.h"

namespace burrow::game {

void SelectWallsEnterTrigger::Describe(engine::TypeBuilder<SelectWallsEnterTrigger>& /*type*/) {}

void SelectWallsEnterTrigger::OnCreate() {
  _selectWalls = GetGameObject().GetComponentInParent<SelectWalls>();
  if (!_selectWalls.Get())
    engine::Log::Error("SelectWallsEnterTrigger '" + GetGameObject().Name() + "': no SelectWalls among its parents");
}

void SelectWallsEnterTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.GetGameObject();
  if (!object.CompareTag(Tags::PlayerWallsInterraction)) return;
  SelectWalls* row = _selectWalls.Get();
  auto* contact = object.GetComponent<WormWallInterraction>();
  // The tag alone is not enough: the tagged object must also carry the contact component that
  // StartDrill needs.
  if (!row || !contact) return;
  row->StartDrill(*contact);
}

}  // namespace burrow::game
