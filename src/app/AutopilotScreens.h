#pragma once
// Finding where to put a finger on the user interface, as a player finds a control by looking at it: the
// control bound to an action, where its rectangle is on screen, what it says, and a spot clear of controls.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/ui/Button.h"

namespace burrow::app {

// The first active button under `root` (itself included) whose click runs `method`; null when none.
engine::Button* FindButton(const engine::GameObject& root, std::string_view method);

// The centre of the button's rectangle on screen, in pixels (origin bottom-left), when a tap there would
// press it: it is interactable, its canvas draws, and the hit test finds it there. Empty otherwise.
std::optional<engine::Vec2> TapPointOf(engine::Button& button);

// What the button says: the first text label on it or below it; empty when it has none.
std::string CaptionOf(const engine::Button& button);

// A spot on the screen that no control covers, the screen's middle first.
engine::Vec2 OpenSpot();

}  // namespace burrow::app
