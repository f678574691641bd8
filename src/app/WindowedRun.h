#pragma once
// The windowed run: the window, drawing, and the input of mouse, touch, keyboard and gamepad.
#include "app/GameFrame.h"
#include "app/Options.h"
#include "engine/core/World.h"

namespace burrow::app {

// Returns the exit status. Without a usable display it says so, points to --headless and returns 1.
int RunWindowed(const Options& options, GameFrame& frame);

}  // namespace burrow::app
