#pragma once
// Penner's easing equations: the shape of a tween's progress, and their names in scene data.
#include <optional>
#include <string_view>

namespace burrow::engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
constexpr Ease kDefaultEase = Ease::OutQuad;

// u is clamped to 0..1; every ease gives exactly 0 at u = 0 and exactly 1 at u = 1 (back and elastic
// overshoot in between). Never allocates.
float Evaluate(Ease ease, float u);

// Names are the enumerator spellings ("OutQuad"), matched exactly.
const char* EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace burrow::engine
