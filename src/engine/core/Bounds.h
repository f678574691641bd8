#pragma once
// An axis-aligned box given by its centre and half extents, as meshes, renderers and colliders report it.
#include "engine/core/Maths.h"

namespace burrow::engine {

struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size on each axis

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.f; }
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& other) const {
    const Vec3 d = glm::abs(center - other.center);
    const Vec3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // Grows to take in the point or box as well.
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
  void Encapsulate(const Bounds& other) { *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max())); }
  // The world box around this local box seen through `localToWorld` (all eight corners).
  Bounds Transformed(const Mat4& localToWorld) const;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

inline Bounds Bounds::Transformed(const Mat4& m) const {
  const Vec3 c = Vec3(m * Vec4(center, 1.f));
  // |M| * extents gives the half size of the box around the rotated box.
  const Vec3 e = glm::abs(Vec3(m[0])) * extents.x + glm::abs(Vec3(m[1])) * extents.y + glm::abs(Vec3(m[2])) * extents.z;
  return {c, e};
}

}  // namespace burrow::engine
