#include "platform/Window.h"

#include <cstdlib>
#include <string>

#include <SDL.h>

namespace burrow::platform {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  InputFrontEnd input;
  bool focus = true;
  bool fullscreen = false;
  bool sdlStarted = false;
  bool textInput = false;

  void UpdateSizes() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    input.SetSizes(w, h, dw, dh);
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->sdlStarted) SDL_Quit();
}

bool Window::Open(const WindowOptions& options, std::string* error) {
  Impl& m = *impl_;
  // Touches come as finger events; SDL's mouse copies of them would be a second finger 0.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error)
      *error = std::string("no display to open a window on (") + SDL_GetError() +
               "); run with --headless to play without a window";
    return false;
  }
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

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!m.window) {
    if (error) *error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless instead";
    return false;
  }
  m.fullscreen = options.fullscreen;
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context) {
    if (error) *error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + "); run with --headless instead";
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  SDL_StopTextInput();  // SDL starts with text input on; only a focused text field wants it
  m.UpdateSizes();
  return true;
}

void Window::Poll(float dt, WindowEvents& out) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            m.UpdateSizes();
            out.resized = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            m.focus = false;
            out.focusLost = true;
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
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          SetFullscreen(!m.fullscreen);
          break;
        }
        m.input.Handle(e);
        break;
      default: m.input.Handle(e); break;
    }
  }
  m.input.Update(dt);
  m.input.TakeEvents(out.pointers);
  m.input.TakeCommands(out.commands);
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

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
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) return ddpi;
  return 96.f;
}

bool Window::HasFocus() const { return impl_->focus; }
bool Window::Fullscreen() const { return impl_->fullscreen; }

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) impl_->fullscreen = on;
  impl_->UpdateSizes();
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

void Window::SetNavigation(bool on) { impl_->input.SetNavigation(on); }

double Window::NowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Window::SleepSeconds(double seconds) {
  if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace burrow::platform
