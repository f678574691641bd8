#pragma once
// Registers every behaviour type and enumeration of the game with the engine's registries.

namespace burrow::game {

void RegisterGameTypes();

}  // namespace burrow::game
