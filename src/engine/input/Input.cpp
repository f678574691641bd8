/*
 * Looks up the current world's input system on each request and passes the request on, so nothing
 * is stored here and a change of current world counts from the next call. System() installs an
 * input system in a world that has none. Unsubscribe alone looks without installing, and
 * ScreenDelta works purely on the fingers it is given.
 */
#include "engine/input/Input.h"

namespace burrow::engine {

InputSystem& Input::System() { return InputSystem::Of(World::Current()); }

int Input::TouchCount() { return System().TouchCount(); }

// The reference points into the system's list for this frame, which the next input step clears and
// refills; copy the touch to keep it longer.
const Touch& Input::GetTouch(int index) { return System().GetTouch(index); }

const std::vector<Finger*>& Input::ActiveFingers() { return System().ActiveFingers(); }

InputSubscription Input::OnFingerDown(InputSystem::FingerHandler handler) {
  return System().SubscribeFingerDown(std::move(handler));
}

InputSubscription Input::OnFingerUp(InputSystem::FingerHandler handler) {
  return System().SubscribeFingerUp(std::move(handler));
}

void Input::Unsubscribe(InputSubscription subscription) {
  // A world going away takes its handlers with it.
  if (World* world = World::CurrentOrNull())
    if (InputSystem* input = InputSystem::Find(*world)) input->Unsubscribe(subscription);
}

Vec2 Input::ScreenDelta(std::span<Finger* const> fingers) {
  Vec2 sum(0.f);
  int count = 0;
  for (const Finger* finger : fingers) {
    // Null entries are left out of the count too: movements (4, 0), null and (0, 2) average to (2,
    // 1).
    if (!finger) continue;
    sum += finger->ScreenDelta();
    ++count;
  }
  return count > 0 ? sum / static_cast<float>(count) : Vec2(0.f);
}

void Input::SetPointerOverUiQuery(InputSystem::PointerOverUiQuery query) {
  System().SetPointerOverUiQuery(std::move(query));
}

bool Input::IsPointerOverUi(int fingerId) { return System().IsPointerOverUi(fingerId); }

bool Input::IsPointerOverUi(Vec2 screenPosition) { return System().IsPointerOverUi(screenPosition); }

void Input::Press(int fingerId, Vec2 position) { System().Press(fingerId, position); }

void Input::MoveTo(int fingerId, Vec2 position) { System().MoveTo(fingerId, position); }

void Input::Release(int fingerId) { System().Release(fingerId); }

void Input::Cancel(int fingerId) { System().Cancel(fingerId); }

}  // namespace burrow::engine
