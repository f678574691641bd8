#include "engine/spline/SizeModifier.h"

#include "engine/core/Maths.h"

namespace burrow::engine {

namespace {
float Shape(const Curve& curve, float u) { return curve.Empty() ? u : curve.Evaluate(u); }
}  // namespace

float Weight(const SizeModifierKey& key, float percent) {
  // Written so that NaN anywhere gives no weight.
  if (!(key.end >= key.start) || !(percent >= key.start && percent <= key.end)) return 0.f;
  float centerStart = Clamp(key.centerStart, key.start, key.end);
  float centerEnd = Clamp(key.centerEnd, centerStart, key.end);
  // Each branch is reached only when its ramp has a positive length.
  if (percent < centerStart) return Shape(key.interpolation, (percent - key.start) / (centerStart - key.start));
  if (percent <= centerEnd) return 1.f;
  return Shape(key.interpolation, (key.end - percent) / (key.end - centerEnd));
}

float SizeAt(const std::vector<SizeModifierKey>& keys, float percent, float baseSize) {
  float size = baseSize;
  for (const SizeModifierKey& key : keys) size += Weight(key, percent) * key.blend * key.size;
  return size;
}

}  // namespace burrow::engine
