#pragma once

namespace burrow::game {

// Registers the behaviours of the finish folder with the type registry.
void RegisterFinishTypes();

}  // namespace burrow::game
