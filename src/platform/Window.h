#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, high-DPI aware and resizable down to a minimum size, with
// desktop fullscreen on F11 (with or without a window manager). Events are collected into plain data so nothing
// above the platform sees SDL. A window destroyed by another program reads as closed; a display connection
// that breaks runs the handler given to SetConnectionLostHandler, then the process ends with status 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/InputFrontEnd.h"

namespace burrow::platform {

struct WindowOptions {
  int width = 540;   // points
  int height = 960;
  int minWidth = 360;  // the window never gets smaller than this, in points
  int minHeight = 640;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Burrow";
  // Set before the window shows, so a desktop never sees it without: iconSize * iconSize * 4 bytes of RGBA, top
  // row first; none when empty.
  int iconSize = 0;
  std::vector<uint8_t> icon = {};
};

// Editing keys while text input is on.
enum class TextKey : uint8_t { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

struct WindowEvents {
  bool quit = false;
  bool closedFromOutside = false;  // with quit: another program destroyed the window
  bool resized = false;  // the drawable size changed (a resize, fullscreen on or off)
  bool exposed = false;  // what was on screen may be lost (uncovered, restored): draw it again
  bool input = false;    // the player moved the mouse, pressed something, touched or typed
  bool focusLost = false;
  bool focusGained = false;
  bool toggleFrameTimes = false;  // F3: the frame-time overlay
  std::vector<PointerEvent> pointers;
  std::vector<MenuCommand> commands;  // focus moves, presses, back and pause from keys and pads
  std::string text;              // typed while text input is on, UTF-8
  std::vector<TextKey> textKeys;  // while text input is on (Esc then ends the edit instead of going back)
  void Clear() {
    quit = closedFromOutside = resized = exposed = input = focusLost = focusGained = toggleFrameTimes = false;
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
  // Sleeps until an event is waiting or `seconds` have passed, whichever comes first.
  void WaitForEvents(double seconds);
  void SwapBuffers();

  int DrawableWidth() const;
  int DrawableHeight() const;
  float Dpi() const;
  bool HasFocus() const;
  bool Minimized() const;  // or hidden
  bool Fullscreen() const;
  void SetFullscreen(bool on);
  InputFrontEnd& Input();
  // While on, keys edit text instead of steering.
  void SetTextInput(bool on);
  // While on, keys and pad move the focus instead of steering (see InputFrontEnd).
  void SetNavigation(bool on);

  // Runs when the connection to the display breaks (the game was killed from the display's side), just before
  // the process ends with status 0: the last moment to save. It must not touch the window.
  static void SetConnectionLostHandler(std::function<void()> handler);

  static double NowSeconds();
  static void SleepSeconds(double seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace burrow::platform
