/*
 * Collects SDL events into two queues, pointer events and menu commands, which the caller drains
 * with TakeEvents and TakeCommands. Handle translates each event at once, but for keys and sticks
 * it mostly records what is held; Update then turns that state into drags of a virtual finger, or
 * into repeated focus moves while navigation is on. The mouse and the virtual finger share finger
 * 0, and mouseDown_ and virtualDown_ are kept from being true together so that their presses never
 * overlap. SetSizes should run before events are handled and after each resize, since positions
 * are scaled on arrival.
 */
#include "platform/InputFrontEnd.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace burrow::platform {
namespace {
// Applies to steering only. Values beyond it are not rescaled, so 0.15 gives 0 and 0.25 stays
// 0.25.
constexpr float kStickDeadZone = 0.2f;
// Sideways drag speed of keys and stick, in screen widths per second.
constexpr float kDragSpeed = 0.9f;
// The stick moves the focus once past this, then again after a pause while held, then steadily.
constexpr float kStickNavigateAt = 0.5f;
constexpr float kStickFirstRepeat = 0.4f;   // seconds
constexpr float kStickRepeat = 0.15f;       // seconds
}  // namespace

InputFrontEnd::InputFrontEnd() = default;

// The open controller handles belong to this object, which closes them here or when a pad is
// unplugged.
InputFrontEnd::~InputFrontEnd() {
  for (void* pad : gamepads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
}

// Sizes are raised to at least 1 because Handle divides by the window size, which could otherwise
// be zero.
void InputFrontEnd::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  windowWidth_ = static_cast<float>(std::max(1, windowWidth));
  windowHeight_ = static_cast<float>(std::max(1, windowHeight));
  drawableWidth_ = static_cast<float>(std::max(1, drawableWidth));
  drawableHeight_ = static_cast<float>(std::max(1, drawableHeight));
}

void InputFrontEnd::Press(int finger, float x, float y) { events_.push_back({PointerEvent::Kind::Press, finger, x, y}); }
void InputFrontEnd::MoveTo(int finger, float x, float y) { events_.push_back({PointerEvent::Kind::Move, finger, x, y}); }
// Searches only events not yet taken. Mouse-up and finger-up therefore queue a move first, so the
// position is found even when TakeEvents has just emptied the queue.
void InputFrontEnd::Release(int finger) {
  float x = 0.f, y = 0.f;
  // Release where the finger last was.
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->finger == finger) {
      x = it->x;
      y = it->y;
      break;
    }
  // The virtual finger keeps its own position, so callers must release it before they clear
  // virtualDown_.
  if (finger == 0 && virtualDown_) x = virtualX_, y = virtualY_;
  events_.push_back({PointerEvent::Kind::Release, finger, x, y});
}

void InputFrontEnd::Handle(const SDL_Event& e) {
  // Mouse points to drawable pixels with the origin at the bottom.
  auto mouseX = [&](int x) { return static_cast<float>(x) * drawableWidth_ / windowWidth_; };
  // SDL's y runs down from the top: in a window 960 high with 1920 drawable pixels, y = 240
  // becomes 1920 - 480 = 1440.
  auto mouseY = [&](int y) { return drawableHeight_ - static_cast<float>(y) * drawableHeight_ / windowHeight_; };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report touches as mouse events; those are dropped here because the finger
      // events below already cover them. A click is ignored while keys or the stick hold finger 0.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || virtualDown_) break;
      mouseDown_ = true;
      Press(0, mouseX(e.button.x), mouseY(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (mouseDown_) {
        MoveTo(0, mouseX(e.motion.x), mouseY(e.motion.y));
      } else {
        Hover(mouseX(e.motion.x), mouseY(e.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      MoveTo(0, mouseX(e.button.x), mouseY(e.button.y));
      Release(0);
      // Motion during the drag produced no hovers, so one is queued after the release to show what
      // the mouse now rests on.
      Hover(mouseX(e.button.x), mouseY(e.button.y));
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) events_.push_back({PointerEvent::Kind::Leave, 0, 0.f, 0.f});
      break;
    case SDL_FINGERDOWN:
      // The slot index gives the finger number, which stays the same until the touch lifts. With
      // all ten slots taken a new touch is dropped, and its later motion and release match no
      // slot.
      for (int i = 0; i < kMaxTouches; ++i)
        if (!touches_[i].used) {
          touches_[i] = {static_cast<int64_t>(e.tfinger.fingerId), true};
          // SDL touch positions run from 0 to 1 with y down, so they scale by the drawable size
          // and y is flipped.
          Press(1 + i, e.tfinger.x * drawableWidth_, (1.f - e.tfinger.y) * drawableHeight_);
          break;
        }
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      for (int i = 0; i < kMaxTouches; ++i)
        if (touches_[i].used && touches_[i].sdlFinger == static_cast<int64_t>(e.tfinger.fingerId)) {
          MoveTo(1 + i, e.tfinger.x * drawableWidth_, (1.f - e.tfinger.y) * drawableHeight_);
          if (e.type == SDL_FINGERUP) {
            touches_[i].used = false;
            Release(1 + i);
          }
          break;
        }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(e); break;
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival `which` is a device index, while on removal it is an instance id, so the
      // removal case compares it with each open pad's joystick id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) gamepads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = gamepads_.begin(); it != gamepads_.end(); ++it) {
        auto* pad = static_cast<SDL_GameController*>(*it);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
          SDL_GameControllerClose(pad);
          gamepads_.erase(it);
          // Erasing invalidates the iterator, so the loop must stop here.
          break;
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The axis reaches -32768, which would come out slightly below -1 without the clamp.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Steering gets the value with the dead zone applied; focus moves use the raw one, since
        // their own threshold is higher.
        stick_ = std::abs(v) < kStickDeadZone ? 0.f : v;
        stickX_ = v;
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stickY_ = -v;  // SDL's y points down
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      // Tracked on press and release in both modes, ahead of the early exits, so the held state
      // stays right when navigation is switched.
      if (button == SDL_CONTROLLER_BUTTON_A) tapHeld_ = down;
      if (!down) break;
      if (button == SDL_CONTROLLER_BUTTON_B) Command(MenuCommand::Cancel);
      if (button == SDL_CONTROLLER_BUTTON_START) Command(MenuCommand::Pause);
      if (!navigation_) break;
      if (button == SDL_CONTROLLER_BUTTON_A) Command(MenuCommand::Submit);
      if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) Command(MenuCommand::Up);
      if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) Command(MenuCommand::Down);
      if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) Command(MenuCommand::Left);
      if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) Command(MenuCommand::Right);
      break;
    }
    default:
      break;
  }
}

void InputFrontEnd::HandleKey(const SDL_Event& e) {
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Keycode key = e.key.keysym.sym;
  // Handled before the navigation check so that Esc works in both modes; holding it cancels once.
  if (down && key == SDLK_ESCAPE) {
    if (!e.key.repeat) Command(MenuCommand::Cancel);
    return;
  }
  if (down && navigation_) {
    // Held arrows repeat their move as the system repeats the key; a held Enter presses once.
    switch (key) {
      case SDLK_UP:
      case SDLK_w: Command(MenuCommand::Up); break;
      case SDLK_DOWN:
      case SDLK_s: Command(MenuCommand::Down); break;
      case SDLK_LEFT:
      case SDLK_a: Command(MenuCommand::Left); break;
      case SDLK_RIGHT:
      case SDLK_d: Command(MenuCommand::Right); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_SPACE:
        if (!e.key.repeat) Command(MenuCommand::Submit);
        break;
      default: break;
    }
  }
  // Held keys are followed in both modes, so a key still held when play resumes steers.
  if (e.key.repeat) return;
  if (key == SDLK_LEFT || key == SDLK_a) leftHeld_ = down;
  else if (key == SDLK_RIGHT || key == SDLK_d) rightHeld_ = down;
  else if (key == SDLK_SPACE) tapHeld_ = down;
}

// Only a hover at the very end of the queue is replaced, so hovers keep their order relative to
// presses and releases.
void InputFrontEnd::Hover(float x, float y) {
  // Only where the mouse ends up matters: one hover per batch of motion.
  if (!events_.empty() && events_.back().kind == PointerEvent::Kind::Hover) events_.pop_back();
  events_.push_back({PointerEvent::Kind::Hover, 0, x, y});
}

void InputFrontEnd::SetNavigation(bool on) {
  if (on == navigation_) return;
  navigation_ = on;
  // Forgetting the held direction makes a stick that is already tilted count as a fresh push at
  // the next Update in navigation mode.
  stickDirection_ = -1;
  // Update stops driving the virtual finger once navigation is on, so without this release it
  // would stay pressed.
  if (on && virtualDown_) {
    Release(0);
    virtualDown_ = false;
  }
}

void InputFrontEnd::Update(float dt) {
  if (navigation_) {
    UpdateStickRepeat(dt);
  } else {
    UpdateVirtualFinger(dt);
  }
}

void InputFrontEnd::UpdateStickRepeat(float dt) {
  // MenuCommand values start at 0, so -1 can stand for no direction.
  int direction = -1;
  if (std::max(std::abs(stickX_), std::abs(stickY_)) >= kStickNavigateAt) {
    // The larger axis wins and a tie goes sideways: x = 0.6 with y = 0.9 moves up.
    if (std::abs(stickX_) >= std::abs(stickY_)) {
      direction = static_cast<int>(stickX_ > 0.f ? MenuCommand::Right : MenuCommand::Left);
    } else {
      direction = static_cast<int>(stickY_ > 0.f ? MenuCommand::Up : MenuCommand::Down);
    }
  }
  // Any change of direction, including back to the centre, restarts the long first wait. A stick
  // held from time 0 moves the focus at 0, then at about 0.4, 0.55 and 0.7 seconds.
  if (direction != stickDirection_) {
    stickDirection_ = direction;
    stickRepeatIn_ = kStickFirstRepeat;
    if (direction >= 0) Command(static_cast<MenuCommand>(direction));
    return;
  }
  if (direction < 0) return;
  stickRepeatIn_ -= dt;
  if (stickRepeatIn_ <= 0.f) {
    // Adding instead of assigning carries the overshoot into the next wait: -0.02 becomes 0.13.
    // One call sends at most one command.
    stickRepeatIn_ += kStickRepeat;
    Command(static_cast<MenuCommand>(direction));
  }
}

void InputFrontEnd::UpdateVirtualFinger(float dt) {
  // Opposite keys cancel out. A key and the stick can add up to 2, which the clamp below limits to
  // full speed.
  const float steer = (rightHeld_ ? 1.f : 0.f) - (leftHeld_ ? 1.f : 0.f) + stick_;
  // The mouse takes precedence over finger 0: keys cannot press it while the button is down.
  const bool wantDown = (steer != 0.f || tapHeld_) && !mouseDown_;
  if (wantDown && !virtualDown_) {
    virtualDown_ = true;
    virtualX_ = drawableWidth_ * 0.5f;
    // A new press continues into the drag below, so steering starts in the same frame.
    virtualY_ = drawableHeight_ * 0.3f;
    Press(0, virtualX_, virtualY_);
  } else if (!wantDown && virtualDown_) {
    Release(0);
    virtualDown_ = false;
    return;
  }
  if (virtualDown_ && steer != 0.f) {
    // The finger wraps back to the middle at the screen edge so a held key keeps steering.
    virtualX_ += std::clamp(steer, -1.f, 1.f) * kDragSpeed * drawableWidth_ * dt;
    if (virtualX_ < 0.f || virtualX_ > drawableWidth_) {
      // Release reads virtualX_, so the old drag ends just past the edge before the position is
      // reset and a new one begins. At a width of 1080 a full-speed drag moves 16.2 pixels in a
      // 60th of a second.
      Release(0);
      virtualX_ = drawableWidth_ * 0.5f;
      Press(0, virtualX_, virtualY_);
    } else {
      MoveTo(0, virtualX_, virtualY_);
    }
  }
}

// Appends in order of arrival and leaves what `out` already holds.
void InputFrontEnd::TakeEvents(std::vector<PointerEvent>& out) {
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
}

void InputFrontEnd::TakeCommands(std::vector<MenuCommand>& out) {
  out.insert(out.end(), commands_.begin(), commands_.end());
  commands_.clear();
}

void InputFrontEnd::ReleaseAll() {
  // Must come before the flags are cleared, because Release uses virtualDown_ to pick the
  // position. Events already queued stay, so a pending press is still followed by its release.
  if (mouseDown_ || virtualDown_) Release(0);
  mouseDown_ = virtualDown_ = false;
  leftHeld_ = rightHeld_ = tapHeld_ = false;
  stick_ = stickX_ = stickY_ = 0.f;
  stickDirection_ = -1;
  for (int i = 0; i < kMaxTouches; ++i)
    if (touches_[i].used) {
      // Freeing the slot means later motion from a finger still on the screen is ignored until it
      // touches down again.
      touches_[i].used = false;
      Release(1 + i);
    }
}

void InputFrontEnd::Rumble(float lowFrequency, float highFrequency, uint32_t milliseconds) {
  // Clamping first keeps the value within 16 bits: 0.5 becomes 32767 and 1.5 becomes 65535.
  const auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.f, 1.f) * 65535.f); };
  for (void* pad : gamepads_)
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad), strength(lowFrequency), strength(highFrequency),
                             milliseconds);
}

}  // namespace burrow::platform
