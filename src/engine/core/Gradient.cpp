/*
 * Evaluates a ramp from two independent key lists, one for rgb and one for alpha. SetKeys sorts
 * both, and Evaluate relies on that order when FindKeys searches them for the pair around t.
 */
#include "engine/core/Gradient.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace burrow::engine {

namespace {

// The keys around t and the blend factor between them; past either end both are the end key.
template <typename Key>
void FindKeys(const std::vector<Key>& keys, float t, const Key*& a, const Key*& b, float& f) {
  // Needs sorted, non-empty keys. upper_bound gives the first key strictly later than t, so
  // b->time exceeds a->time below and the divisor is not zero even when keys share a time.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& key) { return time < key.time; });
  if (next == keys.begin()) {
    a = b = &keys.front();
    f = 0.f;
    return;
  }
  if (next == keys.end()) {
    a = b = &keys.back();
    f = 0.f;
    return;
  }
  a = &*(next - 1);
  b = &*next;
  // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25.
  f = (t - a->time) / (b->time - a->time);
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  // With two keys at one time, the blend before it ends at the first given and the blend after it
  // starts at the last, which makes a hard edge.
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
  // NaN would pass through Clamp01 unchanged, since both its comparisons fail, so it becomes 0
  // first.
  t = std::isnan(t) ? 0.f : Clamp01(t);
  Color out{};
  if (!colorKeys_.empty()) {
    const GradientColorKey* a = nullptr;
    const GradientColorKey* b = nullptr;
    float f = 0.f;
    FindKeys(colorKeys_, t, a, b, f);
    out.r = LerpUnclamped(a->color.r, b->color.r, f);
    out.g = LerpUnclamped(a->color.g, b->color.g, f);
    out.b = LerpUnclamped(a->color.b, b->color.b, f);
  }
  if (!alphaKeys_.empty()) {
    const GradientAlphaKey* a = nullptr;
    const GradientAlphaKey* b = nullptr;
    float f = 0.f;
    FindKeys(alphaKeys_, t, a, b, f);
    out.a = LerpUnclamped(a->alpha, b->alpha, f);
  }
  return out;
}

}  // namespace burrow::engine
