#pragma once
// Registers the behaviour types of stickman units: effects, interaction handlers, camera facing.

namespace burrow::game {

void RegisterUnitsTypes();

}  // namespace burrow::game
