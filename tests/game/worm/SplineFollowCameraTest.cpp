/*
 * Drives the follow camera through whole world frames and compares the rig and its camera with
 * values worked out by hand. The follower moves along the level spline; the rig takes its place
 * and heading from it, and its sideways shift from point 0 of the body spline. Below the rig, the
 * camera glides in local space to a new offset and rotation once finish mode is chosen, directly
 * or by the trigger, which reaches the camera through the run tracker. The glides close a share of
 * the remaining gap each frame, so expected values depend on the frame length. A separate test
 * covers a component that holds a local rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "fixtures/FollowCameraRig.h"
#include "game/flow/TrackManager.h"
#include "game/shared/Tags.h"
#include "game/worm/CameraFixRotation.h"
#include "game/worm/CameraMoveTrigger.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineFollowCamera.h"

namespace burrow::game {
namespace {

using engine::Quat;
using engine::SplinePoint;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;

// 1 when both rotations are the same (either sign of the quaternion).
float Alignment(const Quat& a, const Quat& b) {
  // q and -q describe the same rotation, hence the absolute value. The result is the cosine of
  // half the angle between the two: above 0.99999 means within about half a degree, below 0.999
  // means more than about 5 degrees apart.
  return std::abs(glm::dot(a, b));
}

// The worm's spline follower running along a level spline, the worm's own body spline whose point 0 is the
// head, and the camera rig with its camera as the base scene ships them.
class SplineFollowCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is global and outlives a test, so it is set again here; the portrait test
    // projects points into this size.
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    level = world.CreateObject("Level").AddComponent<engine::Spline>();
    SetLevelPoints({SplinePoint::FromPosition({0, 0, 0}), SplinePoint::FromPosition({0, 0, 400})});

    engine::GameObject& worm = world.CreateObject("Worm");
    follower = worm.AddComponent<engine::SplineFollower>();
    follower->SetSpline(level);
    follower->SetFollowSpeed(10.f);
    follower->SetFollow(true);

    body = world.CreateObject("WormBody").AddComponent<engine::Spline>();
    SetHeadX(0.f);

    const fixtures::FollowCameraRig rig = fixtures::FollowCameraRig::BuildInactive(world);
    camera = rig.camera;
    follow = rig.follow;
    follow->TargetFollower = follower;
    follow->TargetSpline = body;
    // The rig is built inactive and switched on only after both targets are assigned, so it never
    // runs without them.
    rig.root->SetActive(true);
  }
  void SetLevelPoints(const std::vector<SplinePoint>& points) {
    level->SetPoints(points, engine::Spline::Space::World);
  }
  // The head leads; the rest of the body trails behind it on the centre line.
  void SetHeadX(float x) {
    body->SetPoints({SplinePoint::FromPosition({x, 0.5f, 4.f}), SplinePoint::FromPosition({0, 0.5f, 2.f}),
                     SplinePoint::FromPosition({0, 0.5f, 0.f}), SplinePoint::FromPosition({0, 0.5f, -2.f})},
                    engine::Spline::Space::World);
  }
  void Run(float seconds, float frame = kFrame) {
    // Adding 0.5 rounds to the nearest frame count. Without it, a quotient such as 59.99999 would
    // be cut down to 59 frames.
    for (int i = 0; i < static_cast<int>(seconds / frame + 0.5f); ++i) world.RunFrame(frame);
  }
  engine::Transform& Rig() { return follow->GetTransform(); }
  engine::Transform& View() { return camera->GetTransform(); }

  engine::World world;
  engine::Spline* level = nullptr;
  engine::Spline* body = nullptr;
  engine::SplineFollower* follower = nullptr;
  SplineFollowCamera* follow = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(SplineFollowCameraTest, RigRidesTheFollowerAndTakesTheFirstCameraBelowIt) {
  EXPECT_EQ(follow->GetCamera(), camera);
  const fixtures::ShippedCameraRig& shipped = fixtures::ShippedCameraRig::Get();
  EXPECT_EQ(follow->TargetOffset(), shipped.cameraLocalPosition) << "the run offset is where it starts";
  EXPECT_TRUE(follow->IsFollowing());
  Run(1.f);
  const Vec3 worm = follower->Result().position;
  // 10 units per second for one second, with room for a frame or two of about 0.17 units each.
  EXPECT_NEAR(worm.z, 10.f, 0.3f);
  // Exact equality holds only if the rig is placed after the follower has moved in the same frame;
  // the other way round it would trail by one frame.
  EXPECT_FLOAT_EQ(Rig().Position().z, worm.z);
  EXPECT_FLOAT_EQ(Rig().Position().y, worm.y);
  EXPECT_EQ(View().LocalPosition(), shipped.cameraLocalPosition) << "no glide in run mode";
  EXPECT_GT(Alignment(View().LocalRotation(), shipped.cameraLocalRotation), 0.99999f)
      << "no rotation target until the finish";
}

TEST_F(SplineFollowCameraTest, SidewaysTheRigFollowsTheHeadOnlyWhenAskedAndNeverPastTwoMetres) {
  const struct {
    bool smoothX;
    float headX;
    float rigX;
  } cases[] = {{false, 3.f, 0.f}, {true, 1.f, 1.f}, {true, 1.9f, 1.9f}, {true, 5.f, 2.f}, {true, -5.f, -2.f}};
  for (const auto& c : cases) {
    // Each case starts from the centre line, since the rig would otherwise carry over the x of the
    // case before. Only x is reset, because z belongs to the follower.
    Rig().SetPosition(Vec3(0.f, 0.f, Rig().Position().z));
    follow->SmoothX = c.smoothX;
    SetHeadX(c.headX);
    // At 10 per second a frame closes a sixth of the gap, so after 120 frames what is left is far
    // below the tolerance.
    Run(2.f);
    EXPECT_NEAR(Rig().Position().x, c.rigX, 1e-3f) << "smoothX " << c.smoothX << ", head at " << c.headX;
  }
}

TEST_F(SplineFollowCameraTest, SidewaysRateIsTenPerSecondOfTheRemainingGap) {
  follow->SmoothX = true;
  SetHeadX(1.5f);
  world.RunFrame(kFrame);
  // The first frame closes a sixth of 1.5, which is 0.25.
  EXPECT_NEAR(Rig().Position().x, 1.5f * 10.f * kFrame, 1e-4f);
  world.RunFrame(kFrame);
  // Two frames leave (5/6) * (5/6) of the gap, so the rig is at 1.5 * (1 - 0.6944) = 0.458.
  EXPECT_NEAR(Rig().Position().x, 1.5f * (1.f - (1.f - 10.f * kFrame) * (1.f - 10.f * kFrame)), 1e-4f);
  // The share must be capped at 1. Uncapped, this long frame would move the rig by 1.5 times the
  // gap, from 0.458 to about 2.02, past the head at 1.5.
  world.RunFrame(0.15f);  // 10 x 0.15 >= 1: a snap
  EXPECT_NEAR(Rig().Position().x, 1.5f, 1e-4f);
}

TEST_F(SplineFollowCameraTest, OnAClimbingBankedTrackTheRigOnlyTurnsAboutTheVertical) {
  SplinePoint start = SplinePoint::FromPosition({0, 0, 0});
  SplinePoint end = SplinePoint::FromPosition({40, 20, 80});
  start.normal = end.normal = glm::normalize(Vec3(-0.6f, 1.f, 0.f));  // banked
  SetLevelPoints({start, end});
  // About 26.6 degrees. It comes from x and z alone, because the climb of 20 must not affect the
  // heading.
  const float yaw = std::atan2(40.f, 80.f) * engine::kRadToDeg;

  world.RunFrame(kFrame);
  const float firstTurn = engine::ToEuler(Rig().Rotation()).y;
  // One frame should close about 6 / 60 = 0.1 of the angle, roughly 2.7 degrees. The bounds of
  // 0.05 and 0.2 rule out both a snap and a standstill.
  EXPECT_GT(firstTurn, 0.05f * yaw) << "turns at about 6 per second of the remaining angle";
  EXPECT_LT(firstTurn, 0.2f * yaw);

  Run(2.f);
  const Vec3 euler = engine::ToEuler(Rig().Rotation());
  EXPECT_NEAR(euler.y, yaw, 0.05f);
  // Euler angles may come back as just under 360 instead of just under 0; remainder maps 359.9999
  // to -0.0001 so that both count as level.
  EXPECT_NEAR(std::remainder(euler.x, 360.f), 0.f, 1e-3f) << "no pitch";
  EXPECT_NEAR(std::remainder(euler.z, 360.f), 0.f, 1e-3f) << "no roll";
  EXPECT_FLOAT_EQ(Rig().Position().y, follower->Result().position.y) << "it still climbs with the worm";
}

TEST_F(SplineFollowCameraTest, FinishModeGlidesTheCameraToTheSideView) {
  const Vec3 start = View().LocalPosition();
  const Vec3 finish = follow->_finishTargetOffset;
  const Quat finishRotation = engine::Euler(follow->_finishTargetRotation);

  follow->SwitchMode(static_cast<Enums::UnitMovementType>(1));
  EXPECT_FALSE(follow->TargetOffsetRotation().has_value()) << "only Finish switches";

  follow->SwitchMode(Enums::UnitMovementType::Finish);
  EXPECT_FLOAT_EQ(follow->RotationSmoothSpeed, 20.f);
  EXPECT_FLOAT_EQ(follow->OffsetRotationSmoothSpeed, 5.f);
  EXPECT_FLOAT_EQ(follow->OffsetTranslateSmoothSpeed, 5.f);
  world.RunFrame(kFrame);
  // One frame covers 5 / 60, a twelfth of the way. The camera moves in the rig's local space, so
  // the rig's own travel does not enter into it.
  const Vec3 afterOne = start + (finish - start) * (5.f * kFrame);
  EXPECT_NEAR(glm::distance(View().LocalPosition(), afterOne), 0.f, 1e-4f) << "5 per second of the gap";
  const float firstTurn = Alignment(View().LocalRotation(), finishRotation);
  EXPECT_LT(firstTurn, 0.999f) << "the turn is a glide too";

  Run(3.f);
  EXPECT_NEAR(glm::distance(View().LocalPosition(), finish), 0.f, 0.01f);
  EXPECT_GT(Alignment(View().LocalRotation(), finishRotation), 0.99999f);
}

TEST_F(SplineFollowCameraTest, AfterStopFollowRigAndCameraStayMidGlide) {
  follow->SwitchMode(Enums::UnitMovementType::Finish);
  // After 12 frames about (11/12)^12 = 35 % of the gap is left. The glide has to be unfinished
  // here, or the camera would stand still with or without StopFollow.
  Run(0.2f);
  follow->StopFollow();
  EXPECT_FALSE(follow->IsFollowing());
  const Vec3 rigAt = Rig().Position();
  const Quat rigTurn = Rig().Rotation();
  const Vec3 viewAt = View().LocalPosition();
  const Quat viewTurn = View().LocalRotation();
  ASSERT_GT(glm::distance(viewAt, follow->_finishTargetOffset), 1.f) << "the glide must still be under way";

  Run(1.f);
  // Shows that the world kept running, so the unchanged transforms below are due to the stop. They
  // are compared exactly because nothing may write to them any more.
  EXPECT_GT(follower->Result().position.z, rigAt.z + 5.f) << "the worm runs on";
  EXPECT_EQ(Rig().Position(), rigAt);
  EXPECT_EQ(Rig().Rotation(), rigTurn);
  EXPECT_EQ(View().LocalPosition(), viewAt);
  EXPECT_EQ(View().LocalRotation(), viewTurn);
}

// The shipped worm standing at the origin: how far its steering reaches and where its head and tail points are.
struct ShippedWormShape {
  float slideLimit = 0.f;
  Vec3 head{0.f};
  Vec3 tail{0.f};
};

ShippedWormShape ReadShippedWorm() {
  const fixtures::ShippedAssets assets;
  // A world of its own keeps this worm apart from the fixture's follower and body. No frame is
  // run, so the points are read as the template places them.
  engine::World scratch;
  ShippedWormShape shape;
  engine::TemplateRef worm = engine::Resources::LoadTemplate("templates/Worm");
  engine::GameObject* root = worm ? scratch.Instantiate(*worm) : nullptr;
  if (!root) {
    // ADD_FAILURE is used because the ASSERT macros need a function that returns void. The caller
    // then gets a slide limit of 0 and stops at its own check that the limit is above 1.
    ADD_FAILURE() << "the worm template does not load";
    return shape;
  }
  shape.slideLimit = root->GetComponent<SlideRotateMovement>()->slideLimit;
  const engine::Spline* body = root->GetTransform().Find("Worm")->GetGameObject().GetComponent<engine::Spline>();
  shape.head = body->GetPoint(0, engine::Spline::Space::World).position;
  shape.tail = body->GetPoint(body->PointCount() - 1, engine::Spline::Space::World).position;
  return shape;
}

// The shipped view must keep the worm in a 540 x 960 picture wherever the player steers it.
TEST_F(SplineFollowCameraTest, PortraitViewKeepsTheWormAndTheTrackEdgesInSight) {
  const float width = static_cast<float>(engine::Screen::kDefaultWidth);
  const float height = static_cast<float>(engine::Screen::kDefaultHeight);
  const ShippedWormShape worm = ReadShippedWorm();
  ASSERT_GT(worm.slideLimit, 1.f);
  ASSERT_TRUE(follow->SmoothX);
  for (float headX : {-worm.slideLimit, 0.f, worm.slideLimit}) {
    SetHeadX(headX);
    // Gives the rig time to close its sideways gap, so the picture is judged with the camera
    // settled for this head position.
    Run(1.f);
    const Vec3 root = follower->Result().position;
    const Vec3 head = root + Vec3(headX, worm.head.y, worm.head.z);
    // The tail is placed on the centre line while the head is at its limit, so the picture has to
    // hold the body at its widest spread.
    const Vec3 tail = root + Vec3(0.f, worm.tail.y, worm.tail.z);
    for (const Vec3& point : {head, tail}) {
      const Vec3 screen = camera->WorldToScreenPoint(point);
      // A point behind the camera can still project to coordinates inside the picture, so the
      // depth is checked as well.
      EXPECT_GT(screen.z, 0.f);
      // The margins are 5 % of the picture: x between 27 and 513 of 540 pixels, and y above 48 of
      // 960, counted from the bottom.
      EXPECT_GT(screen.x, 0.05f * width) << "head at " << headX;
      EXPECT_LT(screen.x, 0.95f * width) << "head at " << headX;
      EXPECT_GT(screen.y, 0.05f * height) << "head at " << headX;
    }
    EXPECT_LT(camera->WorldToScreenPoint(head).y, 0.5f * height) << "the worm sits low, leaving the road ahead in view";
  }
  // Back to the centre before the track is checked, so that both edges are seen from a camera that
  // is not shifted to one side.
  SetHeadX(0.f);
  Run(2.f);
  const float wormZ = follower->Result().position.z;
  for (float edge : {-5.f, 5.f}) {
    const Vec3 screen = camera->WorldToScreenPoint(Vec3(edge, 0.f, wormZ + 4.f));
    EXPECT_GT(screen.x, 0.f) << edge;
    EXPECT_LT(screen.x, width) << edge;
  }
  const Vec3 farAhead = camera->WorldToScreenPoint(Vec3(0.f, 0.f, wormZ + 60.f));
  EXPECT_LT(farAhead.y, height) << "the road 60 m ahead is still in the picture";
}

// ---- the trigger before the finish -------------------------------------------------------------------------

TEST_F(SplineFollowCameraTest, OnlyTheWormsHeadSwitchesTheCameraToTheFinishView) {
  CameraMoveTrigger* trigger = world.CreateObject("CameraSwitch").AddComponent<CameraMoveTrigger>();
  engine::GameObject& prop = world.CreateObject("Cactus");
  auto* propCollider = prop.AddComponent<engine::SphereCollider>();
  engine::GameObject& head = world.CreateObject("Head");
  head.SetTag(Tags::Player);
  auto* headCollider = head.AddComponent<engine::SphereCollider>();

  trigger->OnTriggerEnter(*headCollider);  // no run tracker yet: nothing to switch, nothing breaks
  EXPECT_FALSE(follow->TargetOffsetRotation().has_value());

  // Created only now, so that the first entry above really happened without a tracker. The trigger
  // holds no camera itself and finds this one through mainCamera.
  world.CreateObject("TrackManager").AddComponent<TrackManager>()->mainCamera = follow;
  trigger->OnTriggerEnter(*propCollider);
  EXPECT_FALSE(follow->TargetOffsetRotation().has_value());
  EXPECT_EQ(follow->TargetOffset(), fixtures::ShippedCameraRig::Get().cameraLocalPosition);

  // Entering again must leave the same targets as the first time.
  for (int entry = 0; entry < 2; ++entry) {
    trigger->OnTriggerEnter(*headCollider);
    EXPECT_EQ(follow->TargetOffset(), follow->_finishTargetOffset) << "entry " << entry;
    ASSERT_TRUE(follow->TargetOffsetRotation().has_value());
    EXPECT_GT(Alignment(*follow->TargetOffsetRotation(), engine::Euler(follow->_finishTargetRotation)), 0.99999f);
    EXPECT_FLOAT_EQ(follow->RotationSmoothSpeed, 20.f);
  }
}

TEST(CameraFixRotationTest, PutsTheLocalRotationBackEveryFrame) {
  engine::World world;
  engine::GameObject& parent = world.CreateObject("Rig");
  engine::GameObject& child = world.CreateObject("Camera", &parent.GetTransform());
  const Quat kept = engine::Euler(30.f, 10.f, 0.f);
  child.GetTransform().SetLocalRotation(kept);
  child.AddComponent<CameraFixRotation>();
  // This frame runs before anything is disturbed, so the component has met the rotation it is to
  // keep.
  world.RunFrame(kFrame);

  child.GetTransform().SetLocalRotation(engine::Euler(0.f, 90.f, 45.f));
  // The parent turns too, yet only the local rotation is compared: the camera is held relative to
  // its rig and still swings with it in the world.
  parent.GetTransform().SetRotation(engine::Euler(0.f, 45.f, 0.f));
  world.RunFrame(kFrame);
  EXPECT_GT(Alignment(child.GetTransform().LocalRotation(), kept), 0.99999f);
}

}  // namespace
}  // namespace burrow::game
