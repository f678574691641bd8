#pragma once

namespace burrow::game {

// Registers the behaviours of the track folder with the type registry.
void RegisterTrackTypes();

}  // namespace burrow::game
