#pragma once
// One finger's touch as seen in the current frame. Positions are in pixels, origin at the bottom left.
#include "engine/core/Maths.h"

namespace burrow::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.f};
  Vec2 previousPosition{0.f};  // where it was in the previous frame; equals position in its first frame
};

}  // namespace burrow::engine
