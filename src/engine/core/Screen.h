#pragma once
// Size of the game's screen in pixels: the window's drawable size, or a phone-shaped default headless.

namespace burrow::engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int Width();
  static int Height();
  static float Dpi();
  static void SetSize(int width, int height);  // the window calls this on every resize
  static void SetDpi(float dpi);
};

}  // namespace burrow::engine
