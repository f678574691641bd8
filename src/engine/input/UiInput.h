#pragma once
// Keyboard and gamepad input meant for the user interface, as it enters the world: typed text and editing keys
// for the text field being edited, navigation commands, and where the mouse rests without a button held. The
// window (or a replay) injects it into the input system like touches; the UI takes it in the frame's input step.
#include <cstdint>
#include <string>

#include "engine/core/Maths.h"

namespace burrow::engine {

// Editing keys for a focused text field.
enum class UiKey : uint8_t { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

// Up/Down/Left/Right move the keyboard focus, Submit presses the focused control, Cancel goes back (Esc, the
// pad's B), Pause asks for the pause menu (the pad's start button, the window losing focus).
enum class UiCommand : uint8_t { Up, Down, Left, Right, Submit, Cancel, Pause };

struct UiInputEvent {
  enum class Kind : uint8_t { Text, Key, Command, Hover, HoverEnd } kind = Kind::Command;
  std::string text = {};            // Text: UTF-8 as typed
  UiKey key = UiKey::Enter;         // Key
  UiCommand command = UiCommand::Submit;  // Command
  Vec2 position{0.f};               // Hover: pixels, origin bottom-left
};

}  // namespace burrow::engine
