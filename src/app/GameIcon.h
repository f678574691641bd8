#pragma once
// The game's icon, drawn in code at any size: a pink worm rising out of the desert sand against the sky, on a
// rounded square. The window shows it and the install puts it beside the desktop entry, so both look the same.
#include <cstdint>
#include <vector>

namespace burrow::app {

// size * size RGBA pixels, top row first, straight alpha (transparent outside the rounded square).
std::vector<uint8_t> DrawGameIcon(int size);

}  // namespace burrow::app
