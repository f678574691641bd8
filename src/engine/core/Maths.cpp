#include "engine/core/Maths.h"

#include <algorithm>
#include <cmath>

namespace burrow::engine {

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.f;
  return Clamp01((v - a) / (b - a));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat target = glm::dot(a, b) < 0.f ? -b : b;
  Quat q(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
         a.z + (target.z - a.z) * t);
  float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (length < 1e-12f) return Quat(1, 0, 0, 0);
  return Quat(q.w / length, q.x / length, q.y / length, q.z / length);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
  return 2.f * std::acos(d) * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // up parallel to forward: pick any perpendicular right
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis)); }

Quat Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Up()) * AngleAxis(xDeg, Right()) * AngleAxis(zDeg, Forward());
}

namespace {
float Wrap360(float degrees) {
  float w = std::fmod(degrees, 360.f);
  if (w < 0.f) w += 360.f;
  if (w >= 360.f) w -= 360.f;
  return w;
}
}  // namespace

Vec3 ToEuler(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; solve for x first from m[2][1] (row 1, column 2 in row-major terms).
  glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row]
  float sinX = -m[2][1];
  // atan2 keeps x accurate near +-90 where asin loses it; the other two stay solvable down to a tiny cos.
  float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  float x = std::atan2(sinX, cosX);
  float y, z;
  if (cosX > 1e-6f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // gimbal lock: put everything into y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

}  // namespace burrow::engine
