#pragma once
// Registers the behaviour types of the worm, its steering and its camera.

namespace burrow::game {

void RegisterWormTypes();

}  // namespace burrow::game
