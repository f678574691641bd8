#pragma once
// The user interface of the current world, for the window front end and game code that has no handle on it.
#include <string_view>

#include "engine/core/Maths.h"
#include "engine/ui/InputField.h"
#include "platform/UiDrawList.h"

namespace burrow::engine {

class Ui {
 public:
  // Text typed into the window (SDL text input): goes to the focused text field, if any, in the next input
  // step (InputSystem::TypeText).
  static void FeedText(std::string_view utf8);
  // Editing keys for the focused text field, in the next input step.
  static void FeedKey(UiKey key);
  // Whether a text field is being edited (the window turns its text input on while it is).
  static bool WantsTextInput();
  // Whether keys and pad should move the focus rather than steer (see UiSystem::WantsNavigation).
  static bool WantsNavigation();
  // Whether a screen point (pixels, origin bottom-left) lies over a raycast target of a drawing canvas.
  static bool IsPointerOverUi(Vec2 position);
  // This frame's draw list of the current world; an empty list when it has no user interface.
  static const platform::UiDrawList& BuildDrawList();
};

}  // namespace burrow::engine
