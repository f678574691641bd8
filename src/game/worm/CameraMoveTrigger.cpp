/*
 * Switches the run tracker's main camera to its Finish mode when a collider tagged as the player
 * enters. Nothing records that it has fired, so a second entry calls SwitchMode again.
 */
#include "game/worm/CameraMoveTrigger.h"

#include "engine/physics/Collider.h"
#include "game/flow/TrackManager.h"
#include "game/shared/Tags.h"
#include "game/worm/SplineFollowCamera.h"

namespace burrow::game {

void CameraMoveTrigger::Describe(engine::TypeBuilder<CameraMoveTrigger>& /*type*/) {}

void CameraMoveTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  TrackManager* tracker = TrackManager::instance();
  if (!tracker) return;
  if (SplineFollowCamera* camera = tracker->mainCamera.Get()) camera->SwitchMode(Enums::UnitMovementType::Finish);
}

}  // namespace burrow::game
