/*
 * Checks two ways of turning an object for the main camera: AlwaysFaceCamera takes over the
 * camera's orientation, while LookAtMainCameraInit points the object at the camera's position.
 * Both tests tag the camera as MainCamera and run frames before reading rotations. The second test
 * also changes camera, parent and label in turn, to show that the label catches up each time.
 */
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
  // Label and pointer share a place well off the camera's axis, where the line to the camera
  // clearly differs from the direction the camera looks in.
  label.GetTransform().SetPosition({8, 0, 5});
  label.AddComponent<AlwaysFaceCamera>();
  engine::GameObject& pointer = world.CreateObject("pointer");
  pointer.GetTransform().SetPosition({8, 0, 5});
  pointer.AddComponent<LookAtMainCameraInit>();
  world.RunFrame(1.f / 60.f);
  world.RunFrame(1.f / 60.f);

  Vec3 cameraForward = cameraObject.GetTransform().Forward();
  Vec3 labelForward = label.GetTransform().Forward();
  // For unit vectors a dot product of 1 means the same direction. The label looks along with the
  // camera, whereas the pointer below looks back at it.
  EXPECT_NEAR(glm::dot(cameraForward, labelForward), 1.f, 1e-4f) << "same orientation as the camera";
  Vec3 toCamera = glm::normalize(cameraObject.GetTransform().Position() - pointer.GetTransform().Position());
  EXPECT_NEAR(glm::dot(pointer.GetTransform().Forward(), toCamera), 1.f, 1e-4f) << "points at the camera";
}

TEST(FaceCameraTest, LabelsFollowEveryTurnAfterStandingStill) {
  engine::World world;
  engine::GameObject& cameraObject = world.CreateObject("camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<engine::Camera>();
  cameraObject.GetTransform().SetRotation(engine::Euler(30, 0, 0));
  engine::GameObject& unit = world.CreateObject("unit");
  engine::GameObject& label = world.CreateObject("label");
  label.GetTransform().SetParent(&unit.GetTransform(), false);
  label.AddComponent<AlwaysFaceCamera>();

  struct Turn {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and get the three objects as
    // arguments.
    void (*apply)(engine::GameObject& camera, engine::GameObject& unit, engine::GameObject& label);
  };
  // The changes add up, since all run in order on the same world: the unit stays turned when the
  // label is turned, and the last entry leaves the label under the camera.
  const Turn turns[] = {
      {"nothing moves", [](auto&, auto&, auto&) {}},
      {"the camera turns", [](auto& camera, auto&, auto&) { camera.GetTransform().SetRotation(engine::Euler(25, 40, 0)); }},
      {"the unit turns", [](auto&, auto& unit, auto&) { unit.GetTransform().SetRotation(engine::Euler(0, -70, 10)); }},
      {"code turns the label", [](auto&, auto&, auto& label) { label.GetTransform().SetRotation(engine::Euler(0, 90, 0)); }},
      {"the label moves to another parent", [](auto& camera, auto&, auto& label) {
         label.GetTransform().SetParent(&camera.GetTransform(), true);
       }},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    // Three quiet frames come before each change, so a label that stopped updating while nothing
    // moved would be caught. The single frame after the change must be enough to correct it.
    for (int frame = 0; frame < 3; ++frame) world.RunFrame(1.f / 60.f);
    turn.apply(cameraObject, unit, label);
    world.RunFrame(1.f / 60.f);
    // Compares whole rotations, so a roll passed on by the tilted unit would also fail.
    EXPECT_LT(engine::Angle(label.GetTransform().Rotation(), cameraObject.GetTransform().Rotation()), 1e-2f);
  }
}

}  // namespace
}  // namespace burrow::game
