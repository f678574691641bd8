/*
 * Checks the track's props one behaviour at a time in a bare world: the lanes beside a barrier,
 * floor sizes, merged colliders, spinning and bobbing. Props act on their settings when activated
 * or in the frames that follow, so each test sets the fields first and then activates the object
 * or runs frames. Motion is checked after a counted number of frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "game/shared/Tags.h"
#include "game/track/CollidersMerger.h"
#include "game/track/Floor.h"
#include "game/track/Rotate.h"
#include "game/track/TopDownTransformAnimator.h"
#include "game/track/VerticalWallBarrier.h"

namespace burrow::game {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class TrackPropsTest : public ::testing::Test {
 protected:
  // At the default step, 60 frames make one second.
  void Frames(int count, float dt = 1.f / 60.f) {
    for (int i = 0; i < count; ++i) world.RunFrame(dt);
  }
  engine::World world;
};

TEST_F(TrackPropsTest, ABarrierGivesEachSideItsOwnLaneAndTheLineCountsAsRight) {
  GameObject& object = world.CreateObject("Barrier");
  object.GetTransform().SetPosition({0.5f, 0.f, 30.f});
  auto* barrier = object.AddComponent<VerticalWallBarrier>();
  GameObject& worm = world.CreateObject("Worm");
  struct Case {
    float wormX;
    Vec2 limits;
  };
  // The barrier stands at x 0.5 and each inner limit lies one metre from it: -0.5 on the left, 1.5
  // on the right. The outer limits are -4 and 4. The last case puts the worm exactly on the line,
  // which must choose the right lane.
  for (const Case& c : {Case{0.f, {-4.f, -0.5f}}, Case{2.f, {1.5f, 4.f}}, Case{0.5f, {1.5f, 4.f}}}) {
    worm.GetTransform().SetPosition({c.wormX, 0.f, 0.f});
    EXPECT_EQ(barrier->GetLimits(worm.GetTransform()), c.limits) << "worm at x " << c.wormX;
  }
}

TEST_F(TrackPropsTest, ABarrierStretchesItsWallAndPutsTheEntryBeforeItsNearEnd) {
  GameObject& object = world.CreateObject("Barrier");
  // The wall is stretched on activation, so the object stays inactive until model, entry and size
  // are set. No frame is run before the checks.
  object.SetActive(false);
  auto* barrier = object.AddComponent<VerticalWallBarrier>();
  GameObject& model = world.CreateObject("Model", &object.GetTransform());
  model.GetTransform().SetLocalPosition({0.2f, 0.7f, 3.f});
  model.GetTransform().SetLocalScale({0.3f, 1.4f, 1.f});
  GameObject& enter = world.CreateObject("Enter", &object.GetTransform());
  enter.GetTransform().SetLocalPosition({1.f, 1.f, 1.f});
  barrier->Model = &model;
  barrier->EnterTrigger = &enter;
  barrier->Size = 10.f;
  object.SetActive(true);
  // Size 10 moves the model's centre to z -5 and sets its z scale to 10. Only z is replaced: the
  // model keeps its own x and y in both position and scale.
  EXPECT_EQ(model.GetTransform().LocalPosition(), Vec3(0.2f, 0.7f, -5.f));
  EXPECT_EQ(model.GetTransform().LocalScale(), Vec3(0.3f, 1.4f, 10.f));
  // The entry lies half a metre beyond -10, the size measured from the barrier's origin. Its
  // earlier position is overwritten on all three axes.
  EXPECT_EQ(enter.GetTransform().LocalPosition(), Vec3(0.f, 0.f, -10.5f));
}

TEST_F(TrackPropsTest, AFloorTakesItsSizesAndTurnWhenFirstActive) {
  GameObject& object = world.CreateObject("Floor");
  auto* floor = object.AddComponent<Floor>();
  floor->length = 4.f;
  floor->width = 2.f;
  floor->height = 0.5f;
  floor->rotation = 90.f;
  Frames(1);
  // Length goes to x, height to y and width to z, which is not the order in which the fields are
  // set above.
  EXPECT_EQ(object.GetTransform().LocalScale(), Vec3(4.f, 0.5f, 2.f));
  EXPECT_NEAR(engine::Angle(object.GetTransform().LocalRotation(), engine::Euler(0.f, 90.f, 0.f)), 0.f, 0.01f);
}

TEST_F(TrackPropsTest, AMergerLeavesOneWorldSpaceColliderAndSwitchesThePiecesOff) {
  GameObject& merger = world.CreateObject("Water");
  merger.AddComponent<CollidersMerger>();
  auto triangle = std::make_shared<engine::CollisionMesh>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                          std::vector<uint32_t>{0, 1, 2});
  std::vector<GameObject*> pieces;
  // The pieces are added after the merger component but before the first frame, and the merge
  // finds them. They share one mesh and differ only in position, at x 0, 10 and 20.
  for (int i = 0; i < 3; ++i) {
    GameObject& piece = world.CreateObject("Piece", &merger.GetTransform());
    piece.GetTransform().SetPosition({10.f * static_cast<float>(i), 0.f, 0.f});
    piece.AddComponent<engine::MeshCollider>()->SetMesh(triangle);
    pieces.push_back(&piece);
  }
  GameObject& off = world.CreateObject("Off", &merger.GetTransform());
  off.AddComponent<engine::MeshCollider>()->SetMesh(triangle);
  off.SetActive(false);
  Frames(1);

  std::vector<engine::MeshCollider*> own;
  // Asks for the colliders on the merger's own object, so those still on the pieces are not
  // counted.
  merger.GetComponents(own);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(merger.CompareTag(Tags::WaterCollider));
  EXPECT_TRUE(merger.ActiveSelf());
  for (GameObject* piece : pieces) EXPECT_FALSE(piece->ActiveSelf());
  const engine::CollisionMesh& mesh = *own[0]->Mesh();
  EXPECT_EQ(mesh.TriangleCount(), 3u) << "the inactive piece is left out";
  // Each piece adds three vertices, so index 7 is the second vertex of the third piece: x 1 in the
  // mesh plus 20 for the piece gives 21.
  EXPECT_EQ(mesh.Vertices()[7], Vec3(21.f, 0.f, 0.f)) << "vertices in world coordinates";
}

TEST_F(TrackPropsTest, ASpinnerTurnsByItsAnglesTimesSpeedPerSecond) {
  GameObject& object = world.CreateObject("Spinner");
  auto* spin = object.AddComponent<Rotate>();
  spin->speed = 2.f;
  spin->eulerAngles = {0.f, 90.f, 0.f};
  // 90 degrees times speed 2 is 180 degrees a second, so half a second gives 90 and a full second
  // 180.
  Frames(30);  // half a second
  EXPECT_NEAR(engine::Angle(object.GetTransform().LocalRotation(), engine::Euler(0.f, 90.f, 0.f)), 0.f, 0.05f);
  Frames(30);
  EXPECT_NEAR(engine::Angle(object.GetTransform().LocalRotation(), engine::Euler(0.f, 180.f, 0.f)), 0.f, 0.05f);
}

TEST_F(TrackPropsTest, ABobbingPropGoesUpAndDownAndStaysUprightUnderATurningParent) {
  GameObject& parent = world.CreateObject("Carousel");
  auto* spin = parent.AddComponent<Rotate>();
  spin->speed = 1.f;
  // The parent tilts as well as turns, so a child that merely kept its local rotation would lean
  // over. The upright check therefore runs on each frame.
  spin->eulerAngles = {20.f, 120.f, 0.f};
  GameObject& bob = world.CreateObject("Bob", &parent.GetTransform());
  bob.AddComponent<TopDownTransformAnimator>();
  float highest = 0.f;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_NEAR(engine::Angle(bob.GetTransform().Rotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 0.f, 0.05f)
        << "frame " << i;
    // The peak falls somewhere within the second, so the highest value seen is kept instead of
    // assuming a frame for it.
    highest = std::max(highest, bob.GetTransform().LocalPosition().y);
  }
  EXPECT_NEAR(highest, 0.4f, 0.01f);
  EXPECT_NEAR(bob.GetTransform().LocalPosition().y, 0.f, 0.01f) << "back down after a whole second";
}

}  // namespace
}  // namespace burrow::game
