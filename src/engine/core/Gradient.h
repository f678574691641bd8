#pragma once
// A colour ramp over 0..1: colour keys give rgb, alpha keys give alpha, each blended linearly.
#include <vector>

#include "engine/core/Maths.h"

namespace burrow::engine {

// Only r, g and b of `color` are read.
struct GradientColorKey {
  Color color{};
  float time = 0.f;
  friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
  float alpha = 1.f;
  float time = 0.f;
  friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

class Gradient {
 public:
  Gradient() = default;
  // Keys are sorted by time; keys sharing a time keep their given order.
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

  // t is clamped to 0..1. Before the first / after the last key: that key's value. No colour keys: white;
  // no alpha keys: alpha 1. Never allocates.
  Color Evaluate(float t) const;

  const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

  friend bool operator==(const Gradient&, const Gradient&) = default;

 private:
  std::vector<GradientColorKey> colorKeys_{};
  std::vector<GradientAlphaKey> alphaKeys_{};
};

}  // namespace burrow::engine
