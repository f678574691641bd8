#pragma once
// A float curve of keys with cubic Hermite segments, as used for tuning values and mesh shaping.
#include <vector>

namespace burrow::engine {

// Tangents are slopes (value per unit of time). An infinite tangent on either side makes the segment a
// step that holds the left key's value.
struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
  friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys are sorted by time; keys sharing a time keep their given order.
  explicit Curve(std::vector<CurveKey> keys);

  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float value);
  // Flat tangents at both ends: slow start, slow finish.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // Between keys: Hermite with m0 = out-tangent * dt, m1 = in-tangent * dt. Outside the key range: the
  // first / last key's value. No keys: 0. Never allocates.
  float Evaluate(float t) const;

  const std::vector<CurveKey>& Keys() const { return keys_; }
  void SetKeys(std::vector<CurveKey> keys);
  // Inserts after any keys of the same time.
  void AddKey(const CurveKey& key);
  bool Empty() const { return keys_.empty(); }

  friend bool operator==(const Curve&, const Curve&) = default;

 private:
  std::vector<CurveKey> keys_{};
};

}  // namespace burrow::engine
