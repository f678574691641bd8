#pragma once
// A perspective camera. The main camera is the first active, enabled camera whose object is tagged
// "MainCamera". View and projection are left-handed: the camera looks along its +z.
#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class Camera : public Behaviour {
 public:
  static void Describe(TypeBuilder<Camera>& type);

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;     // metres
  float farClip = 200.f;     // metres; fog thickens towards it
  Color skyTop{0.42f, 0.68f, 0.95f, 1.f};
  Color skyHorizon{0.93f, 0.86f, 0.74f, 1.f};
  float fogStart = 0.55f;  // fraction of farClip where fog begins

  // The active camera tagged MainCamera in the current world, or null.
  static Camera* Main();

  float Aspect() const;  // of the screen
  // fieldOfView plus the offset of a shaking FieldOfViewShaker on the same object.
  float EffectiveFieldOfView() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;  // for the screen's aspect
  Mat4 ProjectionMatrix(float aspect) const;

  // Pixels with origin bottom-left; z is the distance in front of the camera along its forward axis (negative
  // behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The inverse: z is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
};

}  // namespace burrow::engine
