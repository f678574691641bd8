#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace burrow::engine {

namespace {
bool EarlierKey(const CurveKey& a, const CurveKey& b) { return a.time < b.time; }
}  // namespace

Curve::Curve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) { return Curve({{0.f, value, 0.f, 0.f}, {1.f, value, 0.f, 0.f}}); }

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

void Curve::AddKey(const CurveKey& key) {
  keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey), key);
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  // Written as negations so that a NaN time reads as the first key instead of indexing past the end.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (!(t < keys_.back().time)) return keys_.back().value;

  // First key strictly later than t; the one before it is at or before t, so dt > 0.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float time, const CurveKey& key) { return time < key.time; });
  const CurveKey& k1 = *next;
  const CurveKey& k0 = *(next - 1);
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float dt = k1.time - k0.time;
  float u = (t - k0.time) / dt;
  float u2 = u * u;
  float u3 = u2 * u;
  float h00 = 2.f * u3 - 3.f * u2 + 1.f;
  float h10 = u3 - 2.f * u2 + u;
  float h01 = -2.f * u3 + 3.f * u2;
  float h11 = u3 - u2;
  return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

}  // namespace burrow::engine
