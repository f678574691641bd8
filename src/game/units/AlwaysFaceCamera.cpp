#include "game/units/AlwaysFaceCamera.h"

#include <cstring>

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

// Bit for bit, so that a turn is skipped only when it would write exactly what is there.
bool SameBits(const engine::Quat& a, const engine::Quat& b) { return std::memcmp(&a, &b, sizeof(engine::Quat)) == 0; }

}  // namespace

void AlwaysFaceCamera::Describe(engine::TypeBuilder<AlwaysFaceCamera>& type) {
  type.Field("m_Camera", &AlwaysFaceCamera::m_Camera, "camera whose orientation is copied");
}

void AlwaysFaceCamera::OnStart() { m_Camera = engine::Camera::Main(); }

void AlwaysFaceCamera::OnLateUpdate() {
  engine::Camera* camera = m_Camera.Get();
  if (!camera) return;
  engine::Quat cameraRotation = camera->GetTransform().Rotation();
  engine::Transform& transform = GetTransform();
  const engine::Transform* parent = transform.Parent();
  const engine::Quat parentRotation = parent ? parent->Rotation() : engine::Quat(1.f, 0.f, 0.f, 0.f);
  // Most labels wait in crowds that have not started running while the camera holds still: the same camera
  // and the same parent would give the local rotation already there, so the object is left unmarked.
  if (facing_.valid && facing_.parent == parent && SameBits(facing_.camera, cameraRotation) &&
      SameBits(facing_.parentRotation, parentRotation) && SameBits(facing_.local, transform.LocalRotation()))
    return;
  // Looking at (own position + camera forward) with the camera's up gives exactly the camera's rotation.
  transform.SetRotation(engine::LookRotation(cameraRotation * Vec3(0, 0, 1), cameraRotation * Vec3(0, 1, 0)));
  facing_ = Facing{true, cameraRotation, parent, parentRotation, transform.LocalRotation()};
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
