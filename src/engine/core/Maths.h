#pragma once
// Maths conventions of the game: metres, seconds and degrees in every public operation; +x right, +y up,
// +z forward; Euler (x, y, z) degrees mean q = qY(y) * qX(x) * qZ(z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace burrow::engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  friend bool operator==(const Color&, const Color&) = default;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.f;
constexpr float kRadToDeg = 180.f / kPi;

inline float Clamp01(float t) { return t < 0.f ? 0.f : (t > 1.f ? 1.f : t); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// lerp with t clamped to 0..1; the Unclamped variants extrapolate.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t);
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
// Returns 0 when a == b; clamped to 0..1.
float InverseLerp(float a, float b, float v);

// Component-wise lerp of the quaternions taking the short way, then normalised; t clamped.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped
// angle = 2 acos(min(|dot|, 1)); angle 0 returns `to`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees
// +z along forward, +x = up x forward; a zero forward gives identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

Quat Euler(float xDeg, float yDeg, float zDeg);
inline Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
Vec3 ToEuler(const Quat& q);  // each axis in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

}  // namespace burrow::engine
