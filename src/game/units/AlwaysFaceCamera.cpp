#include "game/units/AlwaysFaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace burrow::game {

using engine::Vec3;

void AlwaysFaceCamera::Describe(engine::TypeBuilder<AlwaysFaceCamera>& type) {
  type.Field("m_Camera", &AlwaysFaceCamera::m_Camera, "camera whose orientation is copied");
}

void AlwaysFaceCamera::OnStart() { m_Camera = engine::Camera::Main(); }

void AlwaysFaceCamera::OnLateUpdate() {
  engine::Camera* camera = m_Camera.Get();
  if (!camera) return;
  engine::Quat cameraRotation = camera->GetTransform().Rotation();
  // Looking at (own position + camera forward) with the camera's up gives exactly the camera's rotation.
  GetTransform().SetRotation(engine::LookRotation(cameraRotation * Vec3(0, 0, 1), cameraRotation * Vec3(0, 1, 0)));
}

void LookAtMainCameraInit::Describe(engine::TypeBuilder<LookAtMainCameraInit>&) {}

void LookAtMainCameraInit::OnUpdate() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  Vec3 toCamera = camera->GetTransform().Position() - GetTransform().Position();
  GetTransform().SetRotation(engine::LookRotation(toCamera, Vec3(0, 1, 0)));
}

}  // namespace burrow::game
