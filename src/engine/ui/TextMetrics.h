#pragma once
// How large text comes out on screen, so labels can shrink to fit their boxes. The window installs its
// renderer's font; tests install the same font. Without a measure nothing is fitted.
#include <functional>
#include <string_view>

#include "engine/core/Maths.h"

namespace burrow::engine {

class TextMetrics {
 public:
  // Pixels: the widest line's width and the height of all lines, for a font size in pixels.
  using Measure = std::function<Vec2(std::string_view text, float fontSize)>;

  static void Set(Measure measure);
  static bool Available();
  static Vec2 Size(std::string_view text, float fontSize);
};

}  // namespace burrow::engine
