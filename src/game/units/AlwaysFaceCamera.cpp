#include "game/units/AlwaysFaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace burrow::game {

using engine::Vec3;

namespace {

// What Camera::Main asks of a camera, without searching the scene for it again.
bool IsStillMain(const engine::Camera* camera) {
  if (!camera || !camera->IsActiveAndEnabled()) return false;
  const engine::GameObject& object = camera->GetGameObject();
  return !object.IsBeingDestroyed() && object.CompareTag("MainCamera");
}

}  // namespace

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
  engine::Camera* camera = _camera.Get();
  if (!IsStillMain(camera)) {
    camera = engine::Camera::Main();
    _camera = camera;
  }
  if (!camera) return;
  Vec3 toCamera = camera->GetTransform().Position() - GetTransform().Position();
  GetTransform().SetRotation(engine::LookRotation(toCamera, Vec3(0, 1, 0)));
}

}  // namespace burrow::game
