#pragma once
// What the user interface asks the GL renderer to draw this frame, in window pixels (origin bottom-left),
// back to front. The engine's UI layer fills it; the platform renderer draws it. Headless runs never read it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace burrow::platform {

// A line of UI text is this many font sizes high.
constexpr float kUiLineSpacing = 1.15f;

enum class TextAlign : uint8_t { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                                 LowerLeft, LowerCenter, LowerRight };

struct UiRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // bottom-left corner and size, pixels
  bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

struct UiQuad {
  UiRect rect;
  glm::vec4 color{1.f};  // straight (not premultiplied) alpha
  // "" = plain colour; else a sprite name: "Circle", "RoundedRect", "FocusRing" (a rounded outline)
  std::string sprite;
  float rotationDegrees = 0.f;  // about the rect's centre, counter-clockwise
};

struct UiText {
  UiRect rect;
  std::string text;
  glm::vec4 color{1.f};
  float fontSize = 32.f;  // pixels, already scaled to the window
  TextAlign align = TextAlign::MiddleCenter;
  int caretIndex = -1;    // >= 0: draw a caret before this byte index (text input fields)
};

struct UiDrawItem {
  enum class Kind : uint8_t { Quad, Text } kind = Kind::Quad;
  UiQuad quad;
  UiText text;
};

struct UiDrawList {
  std::vector<UiDrawItem> items;
  void Clear() { items.clear(); }
};

}  // namespace burrow::platform
