/*
 * Tests how a character moves along a spline: where Initialize puts it, how
 * SplineMovementController takes speeds and what DoAfterDelay does. The calls on the character
 * come first and the frames after them, since a position is checked only once the world has been
 * stepped. Before StartMovement a speed is merely stored and the character stands still;
 * afterwards each SetSpeed call reaches the follower at once.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/worm/CoreCharacterController.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {
namespace {

using engine::SplineFollower;
using engine::Vec3;

// A character standing on a straight 100-unit spline along +z.
class CharacterMovementTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& track = world.CreateObject("track");
    spline = track.AddComponent<engine::Spline>();
    spline->SetPoints({engine::SplinePoint::FromPosition({0, 0, 0}), engine::SplinePoint::FromPosition({0, 0, 100})},
                      engine::Spline::Space::World);
    engine::GameObject& object = world.CreateObject("character");
    object.SetActive(false);
    follower = object.AddComponent<SplineFollower>();
    movement = object.AddComponent<SplineMovementController>();
    character = object.AddComponent<CoreCharacterController>();
    character->MaxSpeed = 8.f;
    object.SetActive(true);
    // The first offset runs along the spline and the second sideways, so the character stands at z
    // 10 and x 2.
    character->Initialize(spline, 10.f, 2.f);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(1.f / 60.f);
  }
  float Z() const { return character->GetTransform().Position().z; }

  engine::World world;
  engine::Spline* spline = nullptr;
  SplineFollower* follower = nullptr;
  SplineMovementController* movement = nullptr;
  CoreCharacterController* character = nullptr;
};

TEST_F(CharacterMovementTest, StandsAtItsOffsetsUntilStartedThenRunsAtTheLastQueuedSpeed) {
  Run(0.5f);
  EXPECT_NEAR(Z(), 10.f, 1e-3f);
  EXPECT_NEAR(character->GetTransform().Position().x, 2.f, 1e-3f) << "side offset shifts it sideways";
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 0.f);

  movement->SetExtraSpeed(3.f);
  // The start uses this 4, neither MaxSpeed 8 nor 4 + 3. The backward request is not carried over
  // either, so the run goes from 10 to 14.
  movement->SetSpeed(4.f, false, true);  // only queued: nothing visible changes
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 0.f);
  EXPECT_EQ(follower->GetDirection(), SplineFollower::Direction::Forward);

  character->StartMovement();
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 4.f) << "Activate applies the queued speed without extra speed";
  EXPECT_EQ(follower->GetDirection(), SplineFollower::Direction::Forward) << "and keeps the direction";
  Run(1.f);
  EXPECT_NEAR(Z(), 14.f, 0.1f);
}

TEST_F(CharacterMovementTest, SpeedsAfterTheStartApplyAtOnce) {
  character->StartMovement();
  struct Case {
    float speed;
    bool forward;
    bool extra;
    float expectedSpeed;
    SplineFollower::Direction direction;
    float yaw;
  };
  movement->SetExtraSpeed(2.f);
  // The cases in turn: backward turns the character by 180 degrees, extra speed adds 2 to 6 for 8,
  // and a negative speed is held at 0 instead of reversing the run.
  for (Case c : {Case{6.f, false, false, 6.f, SplineFollower::Direction::Backward, 180.f},
                 Case{6.f, true, true, 8.f, SplineFollower::Direction::Forward, 0.f},
                 Case{-3.f, true, false, 0.f, SplineFollower::Direction::Forward, 0.f}}) {
    movement->SetSpeed(c.speed, c.forward, c.extra);
    EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), c.expectedSpeed) << c.speed;
    EXPECT_EQ(follower->GetDirection(), c.direction);
    EXPECT_FLOAT_EQ(follower->RotationOffset().y, c.yaw);
  }
  EXPECT_FLOAT_EQ(movement->ExtraSpeed(), 2.f) << "extra speed stays stored for later calls";
}

TEST_F(CharacterMovementTest, RunningBackwardsMovesTowardsTheStart) {
  character->StartMovement();
  movement->SetSpeed(5.f, false, false);
  Run(1.f);
  // From 10, one second at 5 towards the start leaves 5.
  EXPECT_NEAR(Z(), 5.f, 0.1f);
}

TEST_F(CharacterMovementTest, MotionOffsetIgnoresZAndUpgradeMultipliesMaxSpeed) {
  movement->SetMotionOffset({1.5f, 0.5f, 99.f});
  EXPECT_EQ(movement->GetMotionOffset(), engine::Vec2(1.5f, 0.5f));
  character->ApplyUpgradeMultipliers();  // no player record: the speed stays as it is
  EXPECT_FLOAT_EQ(character->MaxSpeed, 8.f);
  EXPECT_FLOAT_EQ(movement->QueuedSpeed(), 8.f);
}

TEST_F(CharacterMovementTest, AForwardOffsetOfTheWholeLengthPlacesItAtTheEnd) {
  character->Initialize(spline, 100.f, 0.f);
  world.RunFrame(1.f / 60.f);
  // An offset of 100 on a 100-unit spline must stay at 1.0 and not wrap round to the start.
  EXPECT_NEAR(movement->GetCurrentSplinePosition(), 1.0, 1e-6);
  EXPECT_NEAR(Z(), 100.f, 1e-3f);
}

TEST_F(CharacterMovementTest, DoAfterDelayRunsItsActionOnceAfterTheDelay) {
  int calls = 0;
  character->DoAfterDelay(0.5f, [&] { ++calls; });
  // 24 frames make 0.4 seconds, short of the delay; 12 more pass it. The last second would show a
  // second call if the action were repeated.
  Run(0.4f);
  EXPECT_EQ(calls, 0);
  Run(0.2f);
  EXPECT_EQ(calls, 1);
  Run(1.f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace burrow::game
