/*
 * Finds the main camera and converts between world space and screen pixels, using the object's
 * transform, the lens fields and the screen size as they are at the call; no matrix is kept
 * between calls. Both directions take their angle from EffectiveFieldOfView, so a point in front
 * of the camera that is projected while the view shakes maps back to the same place, as long as
 * transform, screen and shake offset do not change in between.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/services/FieldOfViewShaker.h"

namespace burrow::engine {

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees");
  type.Field("near", &Camera::nearClip, "near clip distance, metres");
  type.Field("far", &Camera::farClip, "far clip distance, metres");
  type.Field("skyTop", &Camera::skyTop, "sky colour overhead");
  type.Field("skyHorizon", &Camera::skyHorizon, "sky and fog colour at the horizon");
  type.Field("fogStart", &Camera::fogStart, "fraction of far where fog begins");
}

Camera* Camera::Main() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  // Kept for good and never destroyed, so no frame pays for setting it up (main thread only).
  static auto* taggedStore = new std::vector<GameObject*>();
  std::vector<GameObject*>& tagged = *taggedStore;
  // The vector outlives the call, so the last search's objects go first.
  tagged.clear();
  world->FindObjectsWithTag("MainCamera", tagged);
  for (GameObject* object : tagged) {
    if (!object->ActiveInHierarchy()) continue;
    if (auto* camera = object->GetComponent<Camera>(); camera && camera->Enabled()) return camera;
  }
  return nullptr;
}

float Camera::Aspect() const {
  // A screen height of 0 counts as 1 here, which keeps the division finite.
  return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Vec3 eye = t.Position();
  return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

float Camera::EffectiveFieldOfView() const {
  const auto* shaker = GetGameObject().GetComponent<FieldOfViewShaker>();
  const float offset = shaker && shaker->Enabled() ? shaker->CurrentOffset() : 0.f;
  // At 180 degrees the half-angle's tangent has no finite value, so the sum stops short: 178 plus
  // an offset of 5 gives 179.
  return std::clamp(fieldOfView + offset, 1.f, 179.f);
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(EffectiveFieldOfView() * kDegToRad, aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1.f);
  const Vec4 clip = ProjectionMatrix() * view;
  // Behind the camera w is negative; dividing keeps the mirrored position, as engines commonly report it.
  const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Vec2 ndc(screen.x / static_cast<float>(Screen::Width()) * 2.f - 1.f,
                 screen.y / static_cast<float>(Screen::Height()) * 2.f - 1.f);
  const float tanHalf = std::tan(EffectiveFieldOfView() * kDegToRad * 0.5f);
  // Undoes the projection at depth z: at 60 degrees tanHalf is 0.577, so the top edge of the
  // screen 10 m away lies 5.77 m above the view axis.
  const Vec3 local(ndc.x * tanHalf * Aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}

}  // namespace burrow::engine
