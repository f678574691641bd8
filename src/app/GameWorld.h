#pragma once
// The one place the game's world is put together: its scene source and the systems of the layers above the
// core (input, tweens, physics, UI, rendering), installed here as they arrive.
#include <memory>

#include "app/Options.h"
#include "engine/core/World.h"

namespace burrow::app {

// The new world is current. Loads nothing yet.
std::unique_ptr<engine::World> CreateGameWorld(const Options& options, std::unique_ptr<engine::SceneSource> scenes);

}  // namespace burrow::app
