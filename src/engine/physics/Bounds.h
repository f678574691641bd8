#pragma once
// An axis-aligned box in world space: a centre and a full size.
#include <algorithm>

#include "engine/core/Maths.h"

namespace burrow::engine {

struct Bounds {
  Vec3 center{0.f};
  Vec3 size{0.f};

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return Bounds{(min + max) * 0.5f, max - min}; }

  Vec3 Extents() const { return size * 0.5f; }
  Vec3 Min() const { return center - Extents(); }
  Vec3 Max() const { return center + Extents(); }
  bool Contains(const Vec3& point) const {
    Vec3 lo = Min(), hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
  }
  bool Intersects(const Bounds& other) const {
    Vec3 d = glm::abs(center - other.center);
    Vec3 e = Extents() + other.Extents();
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // Grows to take in `other` as well.
  void Encapsulate(const Bounds& other) { *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max())); }
  void Encapsulate(const Vec3& point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
};

}  // namespace burrow::engine
