#pragma once
// A finger on the screen (the mouse is finger 0). The input system owns fingers; a pointer to one stays
// valid for the life of the world, and a finger is reused by a later press once it has gone up.
#include <cstdint>

#include "engine/core/Maths.h"

namespace burrow::engine {

struct Finger {
  int index = -1;               // the finger id it was pressed with
  bool isActive = false;        // on the screen now; false from the frame it goes up
  bool startedOverGui = false;  // the user-interface hit test where and when it went down
  bool wentDown = false;        // this frame only
  bool wentUp = false;          // this frame only
  Vec2 screenPosition{0.f};     // pixels, origin bottom left
  Vec2 lastScreenPosition{0.f};  // in the previous frame; where it is, in the frame it went down
  Vec2 startScreenPosition{0.f};
  uint64_t downFrame = 0;

  Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

}  // namespace burrow::engine
