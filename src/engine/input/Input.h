#pragma once
// Touch input of the current world, for game code: touches of this frame, fingers with down/up events,
// their average movement, and whether a pointer is over the user interface. See InputSystem for the
// frame rules; everything here forwards to World::Current()'s input system.
#include <span>
#include <vector>

#include "engine/input/InputSystem.h"

namespace burrow::engine {

class Input {
 public:
  static int TouchCount();
  static const Touch& GetTouch(int index);
  static const std::vector<Finger*>& ActiveFingers();

  static InputSubscription OnFingerDown(InputSystem::FingerHandler handler);
  static InputSubscription OnFingerUp(InputSystem::FingerHandler handler);
  static void Unsubscribe(InputSubscription subscription);

  // The average over `fingers` of (screen position now - screen position in the previous frame), in
  // pixels; zero for no fingers.
  static Vec2 ScreenDelta(std::span<Finger* const> fingers);

  // Installed by the user-interface layer: is this screen position over an element that takes pointers?
  static void SetPointerOverUiQuery(InputSystem::PointerOverUiQuery query);
  static bool IsPointerOverUi(int fingerId);
  static bool IsPointerOverUi(Vec2 screenPosition);

  // Injection for the window, tests and the autopilot; applied in the next input step.
  static void Press(int fingerId, Vec2 position);
  static void MoveTo(int fingerId, Vec2 position);
  static void Release(int fingerId);
  static void Cancel(int fingerId);

 private:
  static InputSystem& System();
};

}  // namespace burrow::engine
