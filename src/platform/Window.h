#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, high-DPI aware and resizable, with desktop fullscreen
// on F11. Events are collected into plain data so nothing above the platform sees SDL.
#include <memory>
#include <string>
#include <vector>

#include "platform/InputFrontEnd.h"

namespace burrow::platform {

struct WindowOptions {
  int width = 540;   // points
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Burrow";
};

// Editing keys while text input is on.
enum class TextKey : uint8_t { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

struct WindowEvents {
  bool quit = false;
  bool resized = false;
  bool focusLost = false;
  bool focusGained = false;
  std::vector<PointerEvent> pointers;
  std::vector<MenuCommand> commands;  // focus moves, presses, back and pause from keys and pads
  std::string text;              // typed while text input is on, UTF-8
  std::vector<TextKey> textKeys;  // while text input is on (Esc then ends the edit instead of going back)
  void Clear() {
    quit = resized = focusLost = focusGained = false;
    pointers.clear();
    commands.clear();
    text.clear();
    textKeys.clear();
  }
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with `error` when there is no display or no usable GL context; the message says so plainly.
  [[nodiscard]] bool Open(const WindowOptions& options, std::string* error);
  // Collects events since the last call; F11 is handled here. `dt` drives keyboard and stick drags.
  void Poll(float dt, WindowEvents& out);
  void SwapBuffers();

  int DrawableWidth() const;
  int DrawableHeight() const;
  float Dpi() const;
  bool HasFocus() const;
  bool Fullscreen() const;
  void SetFullscreen(bool on);
  InputFrontEnd& Input();
  // While on, keys edit text instead of steering.
  void SetTextInput(bool on);
  // While on, keys and pad move the focus instead of steering (see InputFrontEnd).
  void SetNavigation(bool on);

  static double NowSeconds();
  static void SleepSeconds(double seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace burrow::platform
