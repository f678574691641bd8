#include "platform/X11Session.h"

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace burrow::platform {
namespace {

struct Watch {
  Display* display = nullptr;
  ::Window window = 0;
  bool destroyed = false;
  bool trapping = false;  // a query that may name a window that no longer exists
  bool trapped = false;
  bool prepared = false;  // our error handler is in, from before SDL opened the display
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIoError = nullptr;
  std::function<void()> connectionLost;
};

Watch& State() {
  static Watch watch;
  return watch;
}

int OnError(Display* display, XErrorEvent* error) {
  Watch& w = State();
  if (display == w.display && w.trapping) {
    w.trapped = true;
    return 0;
  }
  // Once the window is gone, every request still naming it fails; none of that is worth stopping for. That
  // includes the wake-up SDL sends to it on a second connection of its own while the game sleeps, paused or in
  // the background.
  const bool aboutOurWindow = w.window != 0 && error->resourceid == w.window &&
                              (error->error_code == BadWindow || error->error_code == BadDrawable);
  if ((display == w.display && w.destroyed) || aboutOurWindow) {
    w.destroyed = true;
    return 0;
  }
  return w.previousError ? w.previousError(display, error) : 0;
}

[[noreturn]] int OnIoError(Display*) {
  Watch& w = State();
  if (w.connectionLost) w.connectionLost();
  std::fflush(nullptr);
  std::_Exit(0);
}

// A WINDOW property of `window`, or 0 when it has none (or the window is gone).
::Window WindowProperty(Display* display, ::Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window value = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    value = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return value;
}

bool RootSupports(Display* display, Atom wanted) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  if (supported == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace

void X11Session::Prepare() {
  Watch& w = State();
  if (w.prepared) return;
  w.prepared = true;
  w.previousError = XSetErrorHandler(OnError);
}

bool X11Session::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Watch& w = State();
  w.display = info.info.x11.display;
  w.window = info.info.x11.window;
  w.destroyed = false;
  w.previousIoError = XSetIOErrorHandler(OnIoError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

void X11Session::Sync() {
  if (Watch& w = State(); w.display) XSync(w.display, False);
}

void X11Session::Detach() {
  Watch& w = State();
  if (w.prepared) XSetErrorHandler(w.previousError);
  if (w.display) XSetIOErrorHandler(w.previousIoError);
  w = Watch{.connectionLost = std::move(w.connectionLost)};
}

bool X11Session::Attached() { return State().display != nullptr; }

bool X11Session::WindowManagerSupportsFullscreen() {
  Watch& w = State();
  if (!w.display || w.destroyed) return false;
  const Atom check = XInternAtom(w.display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom fullscreen = XInternAtom(w.display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || fullscreen == None) return false;
  // The check window names itself while its manager lives; a manager that died leaves a stale id behind.
  XSync(w.display, False);
  w.trapping = true;
  w.trapped = false;
  const ::Window child = WindowProperty(w.display, DefaultRootWindow(w.display), check);
  const bool alive = child != 0 && WindowProperty(w.display, child, check) == child;
  XSync(w.display, False);
  w.trapping = false;
  return alive && !w.trapped && RootSupports(w.display, fullscreen);
}

bool X11Session::WindowDestroyed() { return State().destroyed; }

void X11Session::Notice(const SDL_SysWMmsg& message) {
  Watch& w = State();
  if (!w.display || message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == w.window) w.destroyed = true;
}

void X11Session::SetConnectionLostHandler(std::function<void()> handler) {
  State().connectionLost = std::move(handler);
}

}  // namespace burrow::platform
