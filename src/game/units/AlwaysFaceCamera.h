#pragma once
// Keeps an object oriented like the camera, so labels stay parallel to the screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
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

 private:
  // What the last turn was computed from, and the local rotation it wrote.
  struct Facing {
    bool valid = false;
    engine::Quat camera{1.f, 0.f, 0.f, 0.f};
    const engine::Transform* parent = nullptr;
    engine::Quat parentRotation{1.f, 0.f, 0.f, 0.f};
    engine::Quat local{1.f, 0.f, 0.f, 0.f};
  };
  Facing facing_{};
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
