/*
 * Gives the easing curves an out-of-line entry point and translates between eases and their names.
 * Both name lookups share one table indexed by the enumerator's value.
 */
#include "engine/tween/Easing.h"

#include <cassert>

namespace burrow::engine {

namespace {

// Must keep the order of Ease: OutQuad has the value 5 and so reads kNames[5].
constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine",    "OutSine",    "InOutSine",
    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",
    "InCirc",    "OutCirc",    "InOutCirc",
    "InBack",    "OutBack",    "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float u) {
  assert(static_cast<int>(ease) >= 0 && static_cast<int>(ease) < kEaseCount && "unknown ease");
  return EvaluateInline(ease, u);
}

const char* EaseName(Ease ease) {
  int index = static_cast<int>(ease);
  assert(index >= 0 && index < kEaseCount && "unknown ease");
  // Still guards the table when NDEBUG removes the assert.
  if (index < 0 || index >= kEaseCount) return "Unknown";
  return kNames[index];
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (name == kNames[i]) return static_cast<Ease>(i);
  }
  // No match gives an empty result, leaving the fallback to the caller.
  return std::nullopt;
}

}  // namespace burrow::engine
