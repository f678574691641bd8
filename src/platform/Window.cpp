/*
 * Turns SDL's window, GL context and event queue into the calls and plain event data of Window.
 * Open must succeed before the methods that use the window. Each Poll then drains the queue, sends
 * steering and pointer events through the input front end, edits out text keys when a field is
 * active, and compares drawable sizes last. Fullscreen has two routes, SDL's own or covering the
 * display by hand, and X11Session tells which one applies and whether the window still exists.
 */
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/X11Session.h"

namespace burrow::platform {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  InputFrontEnd input;
  bool focus = true;
  bool minimized = false;
  bool fullscreen = false;
  bool coversDisplay = false;  // fullscreen done by hand: no window manager would act on SDL's request
  SDL_Rect windowed{};         // where the window was before it covered the display
  int minWidth = 1, minHeight = 1;
  int reportedWidth = 0, reportedHeight = 0;  // the drawable size the last Poll reported
  bool sdlStarted = false;
  bool textInput = false;

  // Window size and drawable size differ on high-DPI displays, so the input front end gets both.
  // Run it after anything that may change either.
  void UpdateSizes() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    input.SetSizes(w, h, dw, dh);
  }

  // Window managers keep to the size hint; without one, a resize from outside can go below it.
  void KeepMinimumSize() {
    // A display smaller than the minimum must still be coverable, so the limit is not enforced in
    // fullscreen.
    if (fullscreen) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Each side is raised on its own: with a 360 x 640 minimum, 300 x 700 becomes 360 x 700.
    if (w < minWidth || h < minHeight) SDL_SetWindowSize(window, std::max(w, minWidth), std::max(h, minHeight));
  }
};

namespace {

void SetIcon(SDL_Window* window, int size, const std::vector<uint8_t>& rgba) {
  // The surface below reads size * size * 4 bytes, 16384 for a 64-pixel icon, so any other length
  // would read out of bounds or show a skewed picture. An empty icon stops here too.
  if (size <= 0 || rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) return;
  // The surface borrows the pixels rather than copying them, so `rgba` has to outlive it; freeing
  // the surface leaves them alone.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  // The context goes before its window. Either may be null when Open failed part way or was never
  // called.
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  X11Session::Sync();  // destroying a window someone else destroyed fails: hear that before SDL stops listening
  if (impl_->sdlStarted) SDL_Quit();
  X11Session::Detach();
}

bool Window::Open(const WindowOptions& options, std::string* error) {
  Impl& m = *impl_;
  // Touches come as finger events; SDL's mouse copies of them would be a second finger 0.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  X11Session::Prepare();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error)
      *error = std::string("no display to open a window on (") + SDL_GetError() +
               "); run with --headless to play without a window";
    return false;
  }
  // Set before the later checks can fail, so the destructor still shuts SDL down after an
  // unsuccessful Open.
  m.sdlStarted = true;
  // Without a display server SDL may fall back to an offscreen or dummy driver that shows nothing; unless one
  // was asked for by name, that is no window for a player.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driverName = driver ? driver : "";
  if (!std::getenv("SDL_VIDEODRIVER") && (driverName == "offscreen" || driverName == "dummy" || driverName == "evdev")) {
    if (error) *error = "no display to open a window on (only SDL's '" + driverName +
                        "' video driver is available); run with --headless to play without a window";
    return false;
  }
  // Gamepads are optional: without the subsystem keyboard, mouse and touch still work.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  // These have to be set before the window is created, since the window's pixel format is chosen
  // from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Fullscreen comes after the window exists, when it is known whether a window manager will do it.
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!m.window) {
    if (error) *error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless instead";
    return false;
  }
  X11Session::Attach(m.window);
  // SDL refuses a minimum size of zero or less, so both sides are held to at least 1.
  m.minWidth = std::max(1, options.minWidth);
  m.minHeight = std::max(1, options.minHeight);
  SDL_SetWindowMinimumSize(m.window, m.minWidth, m.minHeight);
  SetIcon(m.window, options.iconSize, options.icon);
  SDL_ShowWindow(m.window);
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context) {
    if (error) *error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + "); run with --headless instead";
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  SDL_StopTextInput();  // SDL starts with text input on; only a focused text field wants it
  if (options.fullscreen) SetFullscreen(true);
  m.UpdateSizes();
  // Recorded after any switch to fullscreen, so the first Poll reports a resize only if the size
  // changes from here on.
  m.reportedWidth = DrawableWidth();
  m.reportedHeight = DrawableHeight();
  return true;
}

// Flags in `out` are only ever set to true and text is only appended, so the caller clears `out`
// between calls or old events show up again.
void Window::Poll(float dt, WindowEvents& out) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Relies on SDL numbering its event types in groups: quit and window events lie below this
    // range, clipboard events at its upper end.
    if (e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) out.input = true;  // keys, mouse, pads, touch
    switch (e.type) {
      case SDL_QUIT: out.quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            // Comes first so that the sizes read next already include the correction.
            m.KeepMinimumSize();
            m.UpdateSizes();
            break;
          case SDL_WINDOWEVENT_EXPOSED: out.exposed = true; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: m.minimized = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            m.minimized = false;
            out.exposed = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            m.focus = false;
            out.focusLost = true;
            // Keys let go while another window has the focus are not reported here, so without
            // this they would stay held.
            m.input.ReleaseAll();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            m.focus = true;
            out.focusGained = true;
            break;
          default: m.input.Handle(e); break;
        }
        break;
      case SDL_TEXTINPUT:
        if (m.textInput) out.text += e.text.text;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
          out.toggleFrameTimes = true;
          break;
        }
        // While text is edited, key presses end here and never steer; printable characters arrive
        // separately as SDL_TEXTINPUT. Key releases still reach the input front end, so a key held
        // when editing began can be let go.
        if (m.textInput && e.key.keysym.sym != SDLK_F11) {
          switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE: out.textKeys.push_back(TextKey::Backspace); break;
            case SDLK_DELETE: out.textKeys.push_back(TextKey::Delete); break;
            case SDLK_LEFT: out.textKeys.push_back(TextKey::Left); break;
            case SDLK_RIGHT: out.textKeys.push_back(TextKey::Right); break;
            case SDLK_HOME: out.textKeys.push_back(TextKey::Home); break;
            case SDLK_END: out.textKeys.push_back(TextKey::End); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: out.textKeys.push_back(TextKey::Enter); break;
            case SDLK_ESCAPE: out.textKeys.push_back(TextKey::Escape); break;
            default: break;
          }
          break;
        }
        // Ignoring repeats keeps a held F11 from flipping the mode back and forth.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          SetFullscreen(!m.fullscreen);
          break;
        }
        m.input.Handle(e);
        break;
      case SDL_SYSWMEVENT:
        if (e.syswm.msg) X11Session::Notice(*e.syswm.msg);
        break;
      default: m.input.Handle(e); break;
    }
  }
  // Leaves before the size queries below, which would name a window that is gone. Pointers and
  // commands of this call are not collected.
  if (X11Session::WindowDestroyed()) {
    out.quit = true;
    out.closedFromOutside = true;
    return;
  }
  // Has to follow the event loop, so that this step works on the newest key and stick state before
  // its results are taken.
  m.input.Update(dt);
  m.input.TakeEvents(out.pointers);
  m.input.TakeCommands(out.commands);
  // Not every size change comes as an event (fullscreen without a window manager), so compare.
  if (DrawableWidth() != m.reportedWidth || DrawableHeight() != m.reportedHeight) {
    m.UpdateSizes();
    m.reportedWidth = DrawableWidth();
    m.reportedHeight = DrawableHeight();
    out.resized = true;
  }
}

void Window::WaitForEvents(double seconds) {
  if (seconds <= 0.0) return;
  // The null pointer leaves the event in the queue for the next Poll. Fractions of a millisecond
  // are dropped: 0.0167 s waits at most 16 ms, and under 1 ms does not wait.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0));
}

void Window::SwapBuffers() {
  if (!X11Session::WindowDestroyed()) SDL_GL_SwapWindow(impl_->window);
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

float Window::Dpi() const {
  float ddpi = 0.f;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  // A display may not know its density; a failed query or a zero falls through to 96.
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) return ddpi;
  return 96.f;
}

bool Window::HasFocus() const { return impl_->focus; }
bool Window::Minimized() const { return impl_->minimized; }
bool Window::Fullscreen() const { return impl_->fullscreen; }

void Window::SetFullscreen(bool on) {
  Impl& m = *impl_;
  if (on == m.fullscreen) return;
  // SDL asks the window manager; on X with none to ask, nothing would happen but SDL's idea of the size.
  const bool byHand = on ? X11Session::Attached() && !X11Session::WindowManagerSupportsFullscreen() : m.coversDisplay;
  // Leaving follows the way fullscreen was entered, recorded in coversDisplay, even if a window
  // manager has started or stopped since.
  if (byHand) {
    if (on) {
      // The place and size must be saved before the window is moved, as they are all that leaving
      // has to restore it from.
      SDL_GetWindowPosition(m.window, &m.windowed.x, &m.windowed.y);
      SDL_GetWindowSize(m.window, &m.windowed.w, &m.windowed.h);
      SDL_Rect display{};
      // An unknown display index of -1 becomes display 0. On failure nothing has been changed yet,
      // so the window simply stays windowed.
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m.window)), &display) != 0) return;
      SDL_SetWindowBordered(m.window, SDL_FALSE);
      SDL_SetWindowPosition(m.window, display.x, display.y);
      SDL_SetWindowSize(m.window, display.w, display.h);
      SDL_RaiseWindow(m.window);
    } else {
      SDL_SetWindowBordered(m.window, SDL_TRUE);
      SDL_SetWindowSize(m.window, m.windowed.w, m.windowed.h);
      SDL_SetWindowPosition(m.window, m.windowed.x, m.windowed.y);
    }
    m.coversDisplay = on;
    m.fullscreen = on;
  } else if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    // Set only on success, so after a refusal the same call can be tried again instead of
    // returning early.
    m.fullscreen = on;
  }
  // The reported size is left as it was, so Poll's comparison notices the change and sets
  // `resized`.
  m.UpdateSizes();
}

InputFrontEnd& Window::Input() { return impl_->input; }

void Window::SetTextInput(bool on) {
  if (on == impl_->textInput) return;
  impl_->textInput = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void Window::SetConnectionLostHandler(std::function<void()> handler) {
  X11Session::SetConnectionLostHandler(std::move(handler));
}

void Window::SetNavigation(bool on) { impl_->input.SetNavigation(on); }

double Window::NowSeconds() {
  // The counter starts at an arbitrary point, so only differences between two calls mean anything.
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Window::SleepSeconds(double seconds) {
  // The check also keeps negative values from the unsigned cast. Like WaitForEvents, this drops
  // fractions of a millisecond.
  if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace burrow::platform
