/*
 * Turns queued finger events into the touches, active fingers and finger events of one frame.
 * Injection just appends to a queue; Step then ages the fingers of the last frame, applies the
 * queue through Apply, builds the lists and calls the handlers, in that order. Finger states live
 * in a fixed array and the other lists hold pointers into it, so a slot is freed one step after
 * its finger went up. User-interface events take a separate queue that is handed over whole at
 * each step. Handler lists are shared by Subscribe, Unsubscribe and Fire, with removal put off
 * while a dispatch runs.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cassert>

namespace burrow::engine {
namespace {
// Starting capacity, not a limit: the event queues grow past it.
constexpr size_t kReservedEvents = 64;
}  // namespace

InputSystem::InputSystem() : WorldSystem(&kKind) {
  order_.reserve(kMaxFingers);
  queue_.reserve(kReservedEvents);
  touches_.reserve(kMaxFingers);
  allTouches_.reserve(kMaxFingers);
  uiQueue_.reserve(kReservedEvents);
  uiEvents_.reserve(kReservedEvents);
  active_.reserve(kMaxFingers);
  wentDown_.reserve(kMaxFingers);
  wentUp_.reserve(kMaxFingers);
  waiting_.reserve(kMaxFingers);
}

const SystemKind InputSystem::kKind{"input"};

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Of(World& world) {
  if (InputSystem* existing = Find(world)) return *existing;
  auto system = std::make_unique<InputSystem>();
  // Taken before the move, because the unique_ptr is empty once the world owns the system.
  InputSystem& input = *system;
  world.SetSystem(SystemSlot::Input, std::move(system));
  return input;
}

InputSystem* InputSystem::Find(const World& world) {
  return SystemAs<InputSystem>(world.GetSystem(SystemSlot::Input));
}

// ---- the input step -------------------------------------------------------------------------------

void InputSystem::UpdateInput() { Step(false); }

void InputSystem::UpdatePausedInput() { Step(true); }

// Runs once per input step. Both lists of changes must be empty before CancelGameFingers and
// Apply, which add to them.
void InputSystem::Step(bool paused) {
  ++frame_;
  wentDown_.clear();
  wentUp_.clear();
  // 1. fingers that went up last frame leave; the others remember where they were
  size_t kept = 0;
  // Compacts order_ in place, keeping press order. A finger that went up stayed listed for one
  // whole frame so that its Ended or Canceled touch could be seen; now its slot becomes free for a
  // new press.
  for (FingerState* state : order_) {
    if (!state->finger.isActive) {
      state->inUse = false;
      state->finger.wentUp = false;  // whoever kept a pointer to it reads it as up, not as going up
      continue;
    }
    state->finger.lastScreenPosition = state->finger.screenPosition;
    state->finger.wentDown = false;
    order_[kept++] = state;
  }
  order_.resize(kept);
  // Compares with the previous step, so it cancels on the first paused frame alone. It must come
  // before the next line, and both before the queue is applied, since Apply reads paused_ to mark
  // new presses as uiOnly.
  if (paused && !paused_) CancelGameFingers();
  paused_ = paused;

  // 2. apply what was injected, in order; what must wait stays queued
  waiting_.clear();
  size_t waiting = 0;
  for (size_t i = 0; i < queue_.size(); ++i) {
    Event event = queue_[i];
    // Once one event of a finger waits, its later ones wait too, or they would overtake it. Press,
    // Release, Press in one frame: the first press applies now, the release in the next step, the
    // second press in the step after. Other fingers carry on meanwhile.
    bool blocked = std::find(waiting_.begin(), waiting_.end(), event.fingerId) != waiting_.end();
    if (blocked || !Apply(event)) {
      if (!blocked) waiting_.push_back(event.fingerId);
      // waiting is at most i, so this overwrites only entries that have already been read.
      queue_[waiting++] = event;
    }
  }
  queue_.resize(waiting);
  // What the UI is told this frame: everything injected so far (a swap keeps both buffers' storage).
  uiEvents_.swap(uiQueue_);
  uiQueue_.clear();
  for (const UiInputEvent& event : uiEvents_) {
    // Later events win: a Hover after a HoverEnd in the same step leaves a position, the reverse
    // order leaves none.
    if (event.kind == UiInputEvent::Kind::Hover) hover_ = event.position;
    if (event.kind == UiInputEvent::Kind::HoverEnd) hover_.reset();
  }

  // 3. the phase of every touch, the list of fingers down
  touches_.clear();
  allTouches_.clear();
  active_.clear();
  for (FingerState* state : order_) {
    Finger& finger = state->finger;
    // A finger that went down this frame has not moved yet, whatever moves came with the press.
    if (finger.wentDown) finger.lastScreenPosition = finger.screenPosition;
    // Fingers that went down keep Began, and those that went up keep the Ended or Canceled they
    // were given earlier in this step.
    if (finger.isActive && !finger.wentDown)
      state->phase = finger.screenPosition != finger.lastScreenPosition ? TouchPhase::Moved : TouchPhase::Stationary;
    const Touch touch{finger.index, state->phase, finger.screenPosition, finger.lastScreenPosition};
    allTouches_.push_back(touch);
    // Fingers pressed during a pause stop here, after allTouches_ has them. A finger cancelled by
    // the pause is not uiOnly, so game code still sees its Canceled touch.
    if (state->uiOnly) continue;
    touches_.push_back(touch);
    if (finger.isActive) active_.push_back(&finger);
  }

  // 4. tell whoever listens
  Fire(downHandlers_, wentDown_);
  Fire(upHandlers_, wentUp_);
}

// Returns true when the event is done with, even if it was ignored, and false to keep it queued. A
// finger that went up in this step still has a state, but an inactive one; that is how a press
// tells it from a finger that is not there.
bool InputSystem::Apply(const Event& event) {
  FingerState* state = StateOf(event.fingerId);
  switch (event.kind) {
    case EventKind::Press: {
      if (state && state->finger.isActive) {
        state->finger.screenPosition = event.position;
        return true;
      }
      if (state) return false;  // went up this frame: down again in the next
      auto free = std::find_if(fingers_.begin(), fingers_.end(), [](const FingerState& s) { return !s.inUse; });
      // Slots of fingers that went up in this step still count as taken. The press is dropped, not
      // queued, and the later moves and release of that finger find no state and are ignored.
      if (free == fingers_.end()) return true;  // more fingers than anyone has: ignored
      state = &*free;
      state->inUse = true;
      state->phase = TouchPhase::Began;
      Finger& finger = state->finger;
      // Clears what the slot's last finger left behind. The address stays the same, so a pointer
      // kept from that earlier finger now reads this one.
      finger = Finger{};
      finger.index = event.fingerId;
      finger.isActive = true;
      finger.wentDown = true;
      finger.screenPosition = finger.lastScreenPosition = finger.startScreenPosition = event.position;
      finger.startedOverGui = IsPointerOverUi(event.position);
      finger.downFrame = frame_;
      // Fixed at the press and not changed when the pause ends, so a finger held across the end of
      // a pause stays hidden from game code.
      state->uiOnly = paused_;
      order_.push_back(state);
      if (!state->uiOnly) wentDown_.push_back(&finger);
      return true;
    }
    case EventKind::Move:
      if (state && state->finger.isActive) state->finger.screenPosition = event.position;
      return true;
    case EventKind::Release:
    case EventKind::Cancel: {
      if (!state || !state->finger.isActive) return true;
      if (state->finger.wentDown) return false;  // a Began touch must be seen before it ends
      state->phase = event.kind == EventKind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
      state->finger.isActive = false;
      state->finger.wentUp = true;
      if (!state->uiOnly) wentUp_.push_back(&state->finger);
      return true;
    }
  }
  return true;
}

// Runs before the queue is applied, so a release queued for the same step finds the finger
// inactive and is ignored, and finger-up fires once. A new press of that finger waits for the next
// step.
void InputSystem::CancelGameFingers() {
  // Game code hears them go up now; what they do while paused (and their release) is the UI's alone.
  for (FingerState* state : order_) {
    // A finger can already be uiOnly here: pressed in an earlier pause and held until this one.
    if (!state->finger.isActive || state->uiOnly) continue;
    state->phase = TouchPhase::Canceled;
    state->finger.isActive = false;
    state->finger.wentDown = false;
    state->finger.wentUp = true;
    wentUp_.push_back(&state->finger);
  }
}

// ---- injection ------------------------------------------------------------------------------------

void InputSystem::Queue(EventKind kind, int fingerId, Vec2 position) { Inject(Event{kind, fingerId, position}); }

// The listener hears the event before it is queued, so it also hears events that Apply later
// ignores or delays.
void InputSystem::Inject(const Event& event) {
  if (injectionListener_) injectionListener_(event);
  queue_.push_back(event);
}

void InputSystem::Press(int fingerId, Vec2 position) { Queue(EventKind::Press, fingerId, position); }

void InputSystem::MoveTo(int fingerId, Vec2 position) { Queue(EventKind::Move, fingerId, position); }

void InputSystem::Release(int fingerId) { Queue(EventKind::Release, fingerId, Vec2(0.f)); }

void InputSystem::Cancel(int fingerId) { Queue(EventKind::Cancel, fingerId, Vec2(0.f)); }

void InputSystem::TypeText(std::string_view utf8) {
  // Empty text is dropped before the listener or the queue sees it.
  if (!utf8.empty()) Inject(UiInputEvent{.kind = UiInputEvent::Kind::Text, .text = std::string(utf8)});
}

void InputSystem::PressKey(UiKey key) { Inject(UiInputEvent{.kind = UiInputEvent::Kind::Key, .key = key}); }

void InputSystem::SendCommand(UiCommand command) {
  Inject(UiInputEvent{.kind = UiInputEvent::Kind::Command, .command = command});
}

void InputSystem::HoverAt(Vec2 position) {
  Inject(UiInputEvent{.kind = UiInputEvent::Kind::Hover, .position = position});
}

void InputSystem::EndHover() { Inject(UiInputEvent{.kind = UiInputEvent::Kind::HoverEnd}); }

void InputSystem::Inject(const UiInputEvent& event) {
  if (uiInjectionListener_) uiInjectionListener_(event);
  uiQueue_.push_back(event);
}

// ---- queries --------------------------------------------------------------------------------------

const Touch& InputSystem::GetTouch(int index) const {
  // The index must lie between 0 and TouchCount() - 1; the assert checks this only in builds
  // without NDEBUG.
  assert(index >= 0 && index < TouchCount() && "touch index out of range");
  return touches_[static_cast<size_t>(index)];
}

// A freed slot keeps its old index, hence the inUse test. A finger that went up is still found
// until the next step frees it.
InputSystem::FingerState* InputSystem::StateOf(int fingerId) {
  for (FingerState& state : fingers_)
    if (state.inUse && state.finger.index == fingerId) return &state;
  return nullptr;
}

const InputSystem::FingerState* InputSystem::StateOf(int fingerId) const {
  return const_cast<InputSystem*>(this)->StateOf(fingerId);
}

// Unlike ActiveFingers(), this also finds fingers pressed during a pause and those that went up in
// this frame.
Finger* InputSystem::FindFinger(int fingerId) {
  FingerState* state = StateOf(fingerId);
  return state ? &state->finger : nullptr;
}

bool InputSystem::IsPointerOverUi(int fingerId) const {
  const FingerState* state = StateOf(fingerId);
  return state && state->finger.isActive && IsPointerOverUi(state->finger.screenPosition);
}

// ---- events ---------------------------------------------------------------------------------------

InputSubscription InputSystem::SubscribeFingerDown(FingerHandler handler) {
  return Subscribe(downHandlers_, std::move(handler));
}

InputSubscription InputSystem::SubscribeFingerUp(FingerHandler handler) {
  return Subscribe(upHandlers_, std::move(handler));
}

InputSubscription InputSystem::Subscribe(std::vector<std::unique_ptr<Handler>>& handlers, FingerHandler handler) {
  assert(handler && "a finger handler must be callable");
  // Both lists draw from one counter, so an id names one handler across them. It starts at 1,
  // leaving 0 for an empty subscription.
  uint64_t id = nextHandlerId_++;
  handlers.push_back(std::make_unique<Handler>(Handler{id, std::move(handler), false}));
  return InputSubscription{id};
}

// Marks first and erases only when no dispatch is running, because a handler may be removing
// itself while its own function executes. An id that is unknown or already removed changes
// nothing.
void InputSystem::Unsubscribe(InputSubscription subscription) {
  if (!subscription) return;
  for (auto* handlers : {&downHandlers_, &upHandlers_}) {
    for (auto& handler : *handlers) {
      if (handler->id != subscription.id || handler->removed) continue;
      handler->removed = true;
      handlersRemoved_ = true;
    }
  }
  if (dispatching_ == 0 && handlersRemoved_) {
    for (auto* handlers : {&downHandlers_, &upHandlers_})
      std::erase_if(*handlers, [](const auto& handler) { return handler->removed; });
    handlersRemoved_ = false;
  }
}

void InputSystem::Fire(std::vector<std::unique_ptr<Handler>>& handlers, std::span<Finger* const> fingers) {
  if (fingers.empty()) return;
  ++dispatching_;
  for (Finger* finger : fingers) {
    // A handler keeps its address while the list grows; removed ones are only marked until the pass ends.
    for (size_t i = 0, n = handlers.size(); i < n; ++i) {
      Handler& handler = *handlers[i];
      if (!handler.removed) handler.call(*finger);
    }
  }
  --dispatching_;
  // Only the outermost dispatch erases; an inner one would shift entries under the loop still
  // running outside it.
  if (dispatching_ == 0 && handlersRemoved_) {
    for (auto* list : {&downHandlers_, &upHandlers_})
      std::erase_if(*list, [](const auto& handler) { return handler->removed; });
    handlersRemoved_ = false;
  }
}

}  // namespace burrow::engine
