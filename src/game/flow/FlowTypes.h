#pragma once
// Registers the behaviour types of the game flow: the state machine, its states, the run tracker, overlays.

namespace burrow::game {

void RegisterFlowTypes();

}  // namespace burrow::game
