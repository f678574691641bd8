/*
 * Keeps one screen state for the whole process, created on first use with the header's default
 * size and 96 dpi; a new size must be positive, which an assert checks where asserts are enabled.
 */
#include "engine/core/Screen.h"

#include <cassert>

namespace burrow::engine {
namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = 96.f;
};
ScreenState& State() {
  static ScreenState state;
  return state;
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

void Screen::SetSize(int width, int height) {
  assert(width > 0 && height > 0 && "screen size must be positive");
  State().width = width;
  State().height = height;
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

}  // namespace burrow::engine
