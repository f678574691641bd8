#pragma once
// What the X display tells that SDL does not, for the game window on X11:
// - whether a window manager runs: only one can act on SDL's fullscreen request, so without one the window
//   covers the display by itself;
// - that another client destroyed the window: Xlib would answer the next request on it with an error that ends
//   the process, so those errors are taken as "the window was closed" instead;
// - that the connection broke (the client was killed from outside, the server went away): Xlib ends the process
//   then whatever anyone does, so the handler set here runs first, to save, and the process ends with status 0.
// Xlib's error handlers are process-wide; one window at a time is watched. On any other video driver nothing
// here takes part.
#include <functional>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace burrow::platform {

class X11Session {
 public:
  // Puts the error handler in before SDL starts: SDL hands errors on to the handler it found, and puts that one
  // back when it closes its connections, so the errors still owed on them (such as the wake-ups it sent to the
  // window while the game slept) come here rather than to Xlib's own, which ends the process.
  static void Prepare();
  // Starts watching `window` if it is an X11 window; false (and nothing watched) otherwise.
  static bool Attach(SDL_Window* window);
  // Waits until the display has answered every request so far, so their errors arrive while the window is
  // still watched.
  static void Sync();
  // Stops watching and puts Xlib's previous handlers back. Call after SDL has closed the display.
  static void Detach();
  static bool Attached();

  // True when an EWMH window manager runs that supports fullscreen windows.
  static bool WindowManagerSupportsFullscreen();
  // True once the watched window was destroyed by someone else (an X error on it, or its DestroyNotify).
  static bool WindowDestroyed();
  // For SDL's window-manager events: notes the watched window's DestroyNotify.
  static void Notice(const SDL_SysWMmsg& message);

  // Runs when the connection breaks, just before the process ends with status 0. Must not use the display.
  static void SetConnectionLostHandler(std::function<void()> handler);
};

}  // namespace burrow::platform
