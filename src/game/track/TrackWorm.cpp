/*
 * Reaches the steered worm through the track manager, asking afresh on each call, so no pointer is
 * kept here between runs.
 */
#include "game/track/TrackWorm.h"

#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {

PlayerCharacterController* TrackWorm() {
  TrackManager* track = TrackManager::instance();
  return track ? track->PlayerCharacterController.Get() : nullptr;
}

engine::ObjectRef TrackWormHead() {
  PlayerCharacterController* worm = TrackWorm();
  return worm ? worm->WormInterraction : engine::ObjectRef{};
}

}  // namespace burrow::game
