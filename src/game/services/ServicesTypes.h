#pragma once
// Registers the behaviour types and enumerations of the game's feedback services.

namespace burrow::game {

void RegisterServicesTypes();

}  // namespace burrow::game
