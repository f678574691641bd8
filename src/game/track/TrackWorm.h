#pragma once
// The worm the run tracker is steering, for the props and finish pieces that act on it.
#include "engine/core/Handle.h"

namespace burrow::game {

class PlayerCharacterController;

// Null outside a run set-up.
PlayerCharacterController* TrackWorm();
// The worm's head object; empty outside a run set-up.
engine::ObjectRef TrackWormHead();

}  // namespace burrow::game
