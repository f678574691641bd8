#pragma once
// Registers the shared enumerations of the game with the engine's registries.

namespace burrow::game {

void RegisterSharedTypes();

}  // namespace burrow::game
