#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/units/AlwaysFaceCamera.h"

namespace burrow::game {
namespace {

using engine::Vec3;

TEST(FaceCameraTest, LabelsStayParallelToTheScreenWhileLookAtTurnsTowardsTheCamera) {
  engine::World world;
  engine::GameObject& cameraObject = world.CreateObject("camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<engine::Camera>();
  cameraObject.GetTransform().SetPosition({0, 10, -10});
  cameraObject.GetTransform().SetRotation(engine::Euler(30, 0, 0));

  engine::GameObject& label = world.CreateObject("label at the screen edge");
  label.GetTransform().SetPosition({8, 0, 5});
  label.AddComponent<AlwaysFaceCamera>();
  engine::GameObject& pointer = world.CreateObject("pointer");
  pointer.GetTransform().SetPosition({8, 0, 5});
  pointer.AddComponent<LookAtMainCameraInit>();
  world.RunFrame(1.f / 60.f);
  world.RunFrame(1.f / 60.f);

  Vec3 cameraForward = cameraObject.GetTransform().Forward();
  Vec3 labelForward = label.GetTransform().Forward();
  EXPECT_NEAR(glm::dot(cameraForward, labelForward), 1.f, 1e-4f) << "same orientation as the camera";
  Vec3 toCamera = glm::normalize(cameraObject.GetTransform().Position() - pointer.GetTransform().Position());
  EXPECT_NEAR(glm::dot(pointer.GetTransform().Forward(), toCamera), 1.f, 1e-4f) << "points at the camera";
}

}  // namespace
}  // namespace burrow::game
