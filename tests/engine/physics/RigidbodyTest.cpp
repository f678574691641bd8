/*
 * Runs rigid bodies in a world for a counted number of frames and checks where they end up and how
 * fast they are. Body() builds a small crate, a test changes its settings, speed or position, and
 * Frames() then moves time on in steps of fixed length, so that the expected values can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace burrow::engine {
namespace {

// Fifty frames make one second, so frame counts below can be read as times.
constexpr float kStep = 0.02f;

class RigidbodyTest : public testing::Test {
 protected:
  // The box is 0.5 m wide, so a crate's centre rests 0.25 m above whatever it lies on. The object
  // belongs to the world, and the reference is good while that object lives.
  Rigidbody& Body(const char* name, Vec3 position, bool gravity = true) {
    GameObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    auto* body = object.AddComponent<Rigidbody>();
    body->SetUseGravity(gravity);
    return *body;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(kStep);
  }
  World world;
};

TEST_F(RigidbodyTest, FallsUnderGravityAndItsTransformFollows) {
  Rigidbody& body = Body("Crate", Vec3(0.f, 10.f, 0.f));
  Frames(50);
  // One second of free fall: about 4.9 m, a little more with per-step integration.
  float fallen = 10.f - body.GetTransform().Position().y;
  // Updating the speed before the position gives 9.81 * 0.02 * 0.02 * (1 + 2 + ... + 50), about
  // 5.0 m, which is inside these limits.
  EXPECT_GT(fallen, 4.8f);
  EXPECT_LT(fallen, 5.1f);
  EXPECT_NEAR(body.Velocity().y, -9.81f, 0.05f);
  EXPECT_NEAR(body.GetTransform().Position().x, 0.f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicAndWeightlessBodiesStayPut) {
  Rigidbody& kinematic = Body("Kinematic", Vec3(0.f, 10.f, 0.f));
  kinematic.SetIsKinematic(true);
  Rigidbody& floating = Body("Floating", Vec3(5.f, 10.f, 0.f), false);
  Frames(20);
  // The kinematic body must not move at all, so this compares exactly; the floating one is
  // simulated and gets a small tolerance.
  EXPECT_EQ(kinematic.GetTransform().Position().y, 10.f);
  EXPECT_NEAR(floating.GetTransform().Position().y, 10.f, 1e-5f);
}

TEST_F(RigidbodyTest, LandsOnAStaticCollider) {
  GameObject& ground = world.CreateObject("Ground");
  ground.AddComponent<BoxCollider>()->SetSize(Vec3(20.f, 1.f, 20.f));  // top at y = 0.5
  Rigidbody& body = Body("Crate", Vec3(0.f, 3.f, 0.f));
  // Three seconds: the fall of 2.25 m takes about 0.7 s, and the rest is time to settle.
  Frames(150);
  // The ground's top at 0.5 plus half the crate, 0.25.
  EXPECT_NEAR(body.GetTransform().Position().y, 0.75f, 0.05f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayFallingOffWithDistance) {
  // Force 500 on 1 kg over one 0.02 s step is 10 m/s at the centre, falling to 0 at the radius.
  Rigidbody& near = Body("Near", Vec3(0.5f, 0.f, 0.f), false);
  Rigidbody& far = Body("Far", Vec3(0.f, 0.f, -1.5f), false);
  Rigidbody& outside = Body("Outside", Vec3(0.f, 3.f, 0.f), false);
  Frames(1);
  for (Rigidbody* body : {&near, &far, &outside}) body->AddExplosionForce(500.f, Vec3(0.f), 2.f);
  Frames(1);
  // At 0.5 m of a 2 m radius three quarters of the push remain: 10 * (1 - 0.25) = 7.5. At 1.5 m a
  // quarter remains, 2.5, and at 3 m nothing.
  EXPECT_NEAR(near.Velocity().x, 7.5f, 0.01f);
  EXPECT_NEAR(far.Velocity().z, -2.5f, 0.01f);
  EXPECT_EQ(outside.Velocity(), Vec3(0.f));
  // Only one step of push: the speed then stays.
  Frames(5);
  EXPECT_NEAR(near.Velocity().x, 7.5f, 0.01f);
  // Five frames at 7.5 m/s cover 0.75 m; the factor 0.9 leaves a tenth of that as slack.
  EXPECT_GT(near.GetTransform().Position().x, 0.5f + 7.5f * 5.f * kStep * 0.9f);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheFirstStepIsKept) {
  Rigidbody& body = Body("Thrown", Vec3(0.f), false);
  // No frame has run yet, so the speed must be carried into the simulation when it starts: 4 m/s
  // for one second gives z = 4.
  body.SetVelocity(Vec3(0.f, 0.f, 4.f));
  Frames(50);
  EXPECT_NEAR(body.GetTransform().Position().z, 4.f, 0.05f);
  EXPECT_NEAR(body.Velocity().z, 4.f, 1e-4f);
}

TEST_F(RigidbodyTest, TeleportedBodyContinuesFromThere) {
  Rigidbody& body = Body("Crate", Vec3(0.f, 10.f, 0.f));
  Frames(5);
  body.GetTransform().SetPosition(Vec3(3.f, 100.f, 0.f));
  Frames(1);
  EXPECT_NEAR(body.GetTransform().Position().x, 3.f, 1e-4f);
  // One step of falling from 100 costs a few centimetres. If the simulation wrote its own old
  // position back, y would be near 10 instead.
  EXPECT_GT(body.GetTransform().Position().y, 99.f);
}

}  // namespace
}  // namespace burrow::engine
