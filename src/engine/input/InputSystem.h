#pragma once
// The world's touch input: applies injected presses, moves and releases in the input step of the frame,
// keeps the touches and fingers of the frame and fires finger-down and finger-up events.
//
// Frame rule: events are applied in the order they were injected. A finger pressed and released within
// one frame is seen as a Began touch (and finger-down) in that frame and as Ended (and finger-up) in the
// next; a finger released and pressed again within one frame goes up in that frame and down in the next.
// Events for a finger that must wait stay queued, in order, for the next frame. A press of a finger that
// is already down moves it; moves and releases of a finger that is not down are ignored.
// Finger-down events fire before finger-up events, each in the order the events were injected.
//
// Paused frames (World::IsPaused) serve the user interface alone: the first one cancels every finger that is
// down (finger-up fires, so game code lets go), and fingers pressed while paused belong to the UI for good:
// they fire no finger events and stay out of Touches() and ActiveFingers(), during the pause and after it.
// Text, editing keys, commands and hover reach the UI in the input step they were injected before, paused or not.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Finger.h"
#include "engine/input/Touch.h"
#include "engine/input/UiInput.h"

namespace burrow::engine {

struct InputSubscription {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class InputSystem final : public WorldSystem {
 public:
  static const SystemKind kKind;

  static constexpr size_t kMaxFingers = 16;
  using FingerHandler = std::function<void(Finger&)>;
  using PointerOverUiQuery = std::function<bool(Vec2 screenPosition)>;

  enum class EventKind : uint8_t { Press, Move, Release, Cancel };
  // One injected finger event, as it was injected (Release and Cancel carry no position).
  struct Event {
    EventKind kind = EventKind::Press;
    int fingerId = 0;
    Vec2 position{0.f};
  };
  // Hears every event as it is injected, whoever injects it: how a recording learns what the world was given.
  using InjectionListener = std::function<void(const Event&)>;
  using UiInjectionListener = std::function<void(const UiInputEvent&)>;

  InputSystem();
  ~InputSystem() override;

  // The world's input system, installed on first use.
  static InputSystem& Of(World& world);
  static InputSystem* Find(const World& world);

  void UpdateInput() override;
  void UpdatePausedInput() override;

  // ---- injection (window, tests, autopilot); applied in the next input step -------------------------
  void Press(int fingerId, Vec2 position);
  void MoveTo(int fingerId, Vec2 position);
  void Release(int fingerId);
  void Cancel(int fingerId);  // the system took the finger away (focus lost): Canceled, finger-up
  // For the user interface: typed text, editing keys, navigation commands, the resting mouse position.
  void TypeText(std::string_view utf8);
  void PressKey(UiKey key);
  void SendCommand(UiCommand command);
  void HoverAt(Vec2 position);
  void EndHover();
  void Inject(const Event& event);
  void Inject(const UiInputEvent& event);
  // One listener of each kind at a time; an empty function removes it.
  void SetInjectionListener(InjectionListener listener, UiInjectionListener uiListener = nullptr) {
    injectionListener_ = std::move(listener);
    uiInjectionListener_ = std::move(uiListener);
  }

  // ---- this frame ------------------------------------------------------------------------------------
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& Touches() const { return touches_; }
  // Fingers on the screen now, in the order they went down.
  const std::vector<Finger*>& ActiveFingers() const { return active_; }
  Finger* FindFinger(int fingerId);
  // Every touch, those of fingers pressed while paused too: what the user interface follows.
  const std::vector<Touch>& AllTouches() const { return allTouches_; }
  // This frame's user-interface input, in the order it was injected.
  const std::vector<UiInputEvent>& UiEvents() const { return uiEvents_; }
  // Where the mouse rests with no button held; none when it left the window or is pressed.
  std::optional<Vec2> HoverPosition() const { return hover_; }

  // ---- events: handlers may subscribe and unsubscribe (themselves too) while being called; a handler
  // added during an event hears the next one --------------------------------------------------------
  InputSubscription SubscribeFingerDown(FingerHandler handler);
  InputSubscription SubscribeFingerUp(FingerHandler handler);
  void Unsubscribe(InputSubscription subscription);

  // ---- user interface --------------------------------------------------------------------------------
  void SetPointerOverUiQuery(PointerOverUiQuery query) { overUi_ = std::move(query); }
  bool IsPointerOverUi(Vec2 screenPosition) const { return overUi_ && overUi_(screenPosition); }
  // False when the finger is not on the screen.
  bool IsPointerOverUi(int fingerId) const;

 private:
  struct Handler {
    uint64_t id = 0;
    FingerHandler call;
    bool removed = false;
  };
  struct FingerState {
    Finger finger;
    TouchPhase phase = TouchPhase::Began;
    bool inUse = false;
    bool moved = false;  // got a move event this frame
    bool uiOnly = false;  // pressed while paused: never reported to game code
  };

  void Step(bool paused);
  void CancelGameFingers();
  void Queue(EventKind kind, int fingerId, Vec2 position);
  bool Apply(const Event& event);  // false: the event must wait for the next frame
  FingerState* StateOf(int fingerId);
  const FingerState* StateOf(int fingerId) const;
  void Fire(std::vector<std::unique_ptr<Handler>>& handlers, std::span<Finger* const> fingers);
  InputSubscription Subscribe(std::vector<std::unique_ptr<Handler>>& handlers, FingerHandler handler);

  std::array<FingerState, kMaxFingers> fingers_{};
  std::vector<FingerState*> order_;  // down or ended this frame, in the order they went down
  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::vector<Touch> allTouches_;
  std::vector<UiInputEvent> uiQueue_;
  std::vector<UiInputEvent> uiEvents_;
  std::optional<Vec2> hover_;
  bool paused_ = false;  // the last input step was a paused one
  std::vector<Finger*> active_;
  std::vector<Finger*> wentDown_;
  std::vector<Finger*> wentUp_;
  std::vector<int> waiting_;  // fingers whose events wait for the next frame
  std::vector<std::unique_ptr<Handler>> downHandlers_;
  std::vector<std::unique_ptr<Handler>> upHandlers_;
  uint64_t nextHandlerId_ = 1;
  int dispatching_ = 0;
  bool handlersRemoved_ = false;
  PointerOverUiQuery overUi_;
  InjectionListener injectionListener_;
  UiInjectionListener uiInjectionListener_;
  uint64_t frame_ = 0;
  uint64_t downOrder_ = 0;
};

}  // namespace burrow::engine
