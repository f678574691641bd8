#pragma once
// Keeps an object oriented like the camera, so labels stay parallel to the screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Camera;
}

namespace burrow::game {

class AlwaysFaceCamera : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<AlwaysFaceCamera>& type);
  engine::Ref<engine::Camera> m_Camera{};  // replaced by the main camera when first active
  void OnStart() override;
  void OnLateUpdate() override;
};

// Keeps an object's forward axis pointed at the main camera.
class LookAtMainCameraInit : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<LookAtMainCameraInit>& type);
  void OnUpdate() override;

 private:
  engine::Ref<engine::Camera> _camera{};  // the main camera, looked up again once it is gone, off or untagged
};

}  // namespace burrow::game
