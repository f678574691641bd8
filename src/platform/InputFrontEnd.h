#pragma once
// Turns SDL input into finger presses, moves and releases in drawable pixels (origin bottom-left): the mouse is
// finger 0, touches are fingers 1 and up; arrow keys / A-D and a gamepad's left stick drag finger 0 sideways,
// space and the gamepad's A button press it where it is. Also rumbles the gamepads.
//
// Menu commands: while navigation is on (a screen with controls is up), the arrows / W-A-S-D, the d-pad and the
// stick move the focus (held keys and stick repeat), Enter / space / A press, and nothing steers. Always: Esc and
// B go back, the pad's start button pauses. The mouse resting over the window (no button held) is reported
// as a hover, so buttons can light up under it.
#include <cstdint>
#include <vector>

union SDL_Event;

namespace burrow::platform {

struct PointerEvent {
  // Hover: the mouse moved with no button held (finger unused); Leave: it left the window.
  enum class Kind : uint8_t { Press, Move, Release, Hover, Leave } kind = Kind::Press;
  int finger = 0;
  float x = 0.f;
  float y = 0.f;
};

enum class MenuCommand : uint8_t { Up, Down, Left, Right, Submit, Cancel, Pause };

class InputFrontEnd {
 public:
  static constexpr int kMaxTouches = 10;

  InputFrontEnd();
  ~InputFrontEnd();
  InputFrontEnd(const InputFrontEnd&) = delete;
  InputFrontEnd& operator=(const InputFrontEnd&) = delete;

  // Window size in points and drawable size in pixels, for converting mouse and touch coordinates.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  void Handle(const SDL_Event& event);
  // Once per frame after the events: keyboard and stick drags move by their speed over dt seconds.
  void Update(float dt);
  // Pops what happened since the last call.
  void TakeEvents(std::vector<PointerEvent>& out);
  void TakeCommands(std::vector<MenuCommand>& out);
  // On: keys and pad move the focus instead of steering (a finger they hold is released).
  void SetNavigation(bool on);
  bool Navigation() const { return navigation_; }
  // Releases every held finger (focus lost).
  void ReleaseAll();

  // Rumble on every open gamepad: motor strengths 0..1 for `milliseconds`.
  void Rumble(float lowFrequency, float highFrequency, uint32_t milliseconds);
  int GamepadCount() const { return static_cast<int>(gamepads_.size()); }

 private:
  void Press(int finger, float x, float y);
  void MoveTo(int finger, float x, float y);
  void Release(int finger);
  void UpdateVirtualFinger(float dt);
  void UpdateStickRepeat(float dt);
  void HandleKey(const SDL_Event& event);
  void Hover(float x, float y);
  void Command(MenuCommand command) { commands_.push_back(command); }

  struct TouchSlot {
    int64_t sdlFinger = 0;
    bool used = false;
  };
  std::vector<PointerEvent> events_{};
  std::vector<MenuCommand> commands_{};
  std::vector<void*> gamepads_{};  // SDL_GameController*
  TouchSlot touches_[kMaxTouches]{};
  float windowWidth_ = 540.f, windowHeight_ = 960.f;
  float drawableWidth_ = 540.f, drawableHeight_ = 960.f;
  bool mouseDown_ = false;
  // Finger 0 held by the keyboard or gamepad instead of the mouse.
  bool virtualDown_ = false;
  float virtualX_ = 0.f, virtualY_ = 0.f;
  int steerKeys_ = 0;       // -1, 0, +1 from held keys
  bool leftHeld_ = false, rightHeld_ = false;
  float stick_ = 0.f;       // -1..1
  bool tapHeld_ = false;    // space or A
  bool navigation_ = false;
  float stickX_ = 0.f, stickY_ = 0.f;  // -1..1, y up, for focus moves
  int stickDirection_ = -1;            // the MenuCommand the stick holds, or -1
  float stickRepeatIn_ = 0.f;          // seconds until the held stick moves the focus again
};

}  // namespace burrow::platform
