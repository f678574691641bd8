#pragma once
// Penner's easing equations: the shape of a tween's progress, and their names in scene data.
#include <cmath>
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

// The formulas behind Evaluate, here so that EvaluateInline can be inlined.
namespace ease_curves {

inline constexpr float kPiF = 3.14159265358979323846f;
inline constexpr float kBackC1 = 1.70158f;
inline constexpr float kBackC2 = kBackC1 * 1.525f;
inline constexpr float kBackC3 = kBackC1 + 1.f;
inline constexpr float kElasticC4 = 2.f * kPiF / 3.f;
inline constexpr float kElasticC5 = 2.f * kPiF / 4.5f;

inline float OutBounce(float u) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (u < 1.f / d1) return n1 * u * u;
  if (u < 2.f / d1) {
    u -= 1.5f / d1;
    return n1 * u * u + 0.75f;
  }
  if (u < 2.5f / d1) {
    u -= 2.25f / d1;
    return n1 * u * u + 0.9375f;
  }
  u -= 2.625f / d1;
  return n1 * u * u + 0.984375f;
}

}  // namespace ease_curves

// The bare curve, for u strictly between 0 and 1; EvaluateInline pins the ends around it. A loop may run it
// on every value and pin the ends itself without branches.
[[gnu::always_inline]] inline float EvaluateCurve(Ease ease, float u) {
  using namespace ease_curves;
  float v = 1.f - u;
  switch (ease) {
    case Ease::Linear: return u;

    case Ease::InSine: return 1.f - std::cos(u * kPiF / 2.f);
    case Ease::OutSine: return std::sin(u * kPiF / 2.f);
    case Ease::InOutSine: return (1.f - std::cos(kPiF * u)) / 2.f;

    case Ease::InQuad: return u * u;
    case Ease::OutQuad: return u * (2.f - u);
    case Ease::InOutQuad: return u < 0.5f ? 2.f * u * u : 1.f - 2.f * v * v;

    case Ease::InCubic: return u * u * u;
    case Ease::OutCubic: return 1.f - v * v * v;
    case Ease::InOutCubic: return u < 0.5f ? 4.f * u * u * u : 1.f - 4.f * v * v * v;

    case Ease::InQuart: return u * u * u * u;
    case Ease::OutQuart: return 1.f - v * v * v * v;
    case Ease::InOutQuart: return u < 0.5f ? 8.f * u * u * u * u : 1.f - 8.f * v * v * v * v;

    case Ease::InQuint: return u * u * u * u * u;
    case Ease::OutQuint: return 1.f - v * v * v * v * v;
    case Ease::InOutQuint: return u < 0.5f ? 16.f * u * u * u * u * u : 1.f - 16.f * v * v * v * v * v;

    case Ease::InExpo: return std::exp2(10.f * u - 10.f);
    case Ease::OutExpo: return 1.f - std::exp2(-10.f * u);
    case Ease::InOutExpo:
      return u < 0.5f ? std::exp2(20.f * u - 10.f) / 2.f : (2.f - std::exp2(-20.f * u + 10.f)) / 2.f;

    case Ease::InCirc: return 1.f - std::sqrt(1.f - u * u);
    case Ease::OutCirc: return std::sqrt(1.f - v * v);
    case Ease::InOutCirc:
      return u < 0.5f ? (1.f - std::sqrt(1.f - 4.f * u * u)) / 2.f : (std::sqrt(1.f - 4.f * v * v) + 1.f) / 2.f;

    case Ease::InBack: return kBackC3 * u * u * u - kBackC1 * u * u;
    case Ease::OutBack: return 1.f - kBackC3 * v * v * v + kBackC1 * v * v;
    case Ease::InOutBack: {
      float w = 2.f * u;
      if (u < 0.5f) return w * w * ((kBackC2 + 1.f) * w - kBackC2) / 2.f;
      w -= 2.f;
      return (w * w * ((kBackC2 + 1.f) * w + kBackC2) + 2.f) / 2.f;
    }

    case Ease::InElastic: return -std::exp2(10.f * u - 10.f) * std::sin((10.f * u - 10.75f) * kElasticC4);
    case Ease::OutElastic: return std::exp2(-10.f * u) * std::sin((10.f * u - 0.75f) * kElasticC4) + 1.f;
    case Ease::InOutElastic: {
      float s = std::sin((20.f * u - 11.125f) * kElasticC5);
      if (u < 0.5f) return -(std::exp2(20.f * u - 10.f) * s) / 2.f;
      return std::exp2(-20.f * u + 10.f) * s / 2.f + 1.f;
    }

    case Ease::InBounce: return 1.f - OutBounce(v);
    case Ease::OutBounce: return OutBounce(u);
    case Ease::InOutBounce: return u < 0.5f ? (1.f - OutBounce(1.f - 2.f * u)) / 2.f : (1.f + OutBounce(2.f * u - 1.f)) / 2.f;
  }
  return u;  // not an ease: Evaluate asserts on it
}

// Evaluate, inline: a loop that passes a constant ease runs its curve with no switch per value.
// The ends are pinned so a finished tween lands exactly on its end value; NaN reads as the start.
[[gnu::always_inline]] inline float EvaluateInline(Ease ease, float u) {
  if (!(u > 0.f)) return 0.f;
  if (u >= 1.f) return 1.f;
  return EvaluateCurve(ease, u);
}

// Names are the enumerator spellings ("OutQuad"), matched exactly.
const char* EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace burrow::engine
