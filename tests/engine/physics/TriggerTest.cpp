/*
 * Checks which pairs of colliders report entering and leaving each other, how often and in which
 * step. The fixture's Box and Ball build objects that carry a ContactLog; a test moves, resizes,
 * relayers or removes them between frames and compares the logged lines. A contact needs at least
 * one trigger in the pair. The layer matrix is shared by all worlds and is therefore reset around
 * each test. The last tests look at world bounds and merged meshes without running a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace burrow::engine {
namespace {

constexpr float kStep = 0.02f;

// Writes "enter Other" / "exit Other" lines, tagged with the fixed step they arrived in.
class ContactLog : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { Add("enter", other); }
  void OnTriggerExit(Collider& other) override { Add("exit", other); }
  std::vector<std::string> lines;
  std::vector<uint64_t> steps;

 private:
  void Add(const char* what, Collider& other) {
    // The name is copied at the moment of the event, since the other object may be destroyed
    // later. Entry i here and entry i of steps belong to the same event.
    lines.push_back(std::string(what) + " " + other.GetGameObject().Name());
    steps.push_back(GetWorld().FixedStepCount());
  }
};

// Destroys whatever enters, at once.
class Eater : public Behaviour {
 public:
  // DestroyImmediate removes the object before this callback returns, so the rest of the delivery
  // has to cope with an object that is already gone.
  void OnTriggerEnter(Collider& other) override { GetWorld().DestroyImmediate(other.GetGameObject()); }
};

class TriggerTest : public testing::Test {
 protected:
  // The layer matrix is static and outlives the world. Resetting it before and after keeps a test
  // from inheriting changed layers and from leaving any behind.
  void SetUp() override { Physics::ResetLayerCollisions(); }
  void TearDown() override { Physics::ResetLayerCollisions(); }

  // Size is the full width, so a size of 2 puts the faces at 1 from the centre. Boxes are triggers
  // by default and balls are solid, so a plain Box and Ball make a pair that reports.
  GameObject& Box(const char* name, Vec3 position, Vec3 size, bool trigger = true) {
    GameObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    auto* box = object.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    object.AddComponent<ContactLog>();
    return object;
  }
  GameObject& Ball(const char* name, Vec3 position, float radius, bool trigger = false) {
    GameObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    auto* sphere = object.AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(trigger);
    object.AddComponent<ContactLog>();
    return object;
  }
  // Refers to the live log, so the object must carry a ContactLog and still exist; tests that
  // destroy objects read the log of the side that stays.
  static const std::vector<std::string>& Lines(const GameObject& object) {
    return object.GetComponent<ContactLog>()->lines;
  }
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) world.RunFrame(kStep);
  }

  World world;
};

using Expected = std::vector<std::string>;

// However fast a trigger moves, it meets what lay between one step and the next: a finish block 0.4 m thick
// passed by a head that jumps 8 m per step, or a thin trigger wall passed by a small solid ball.
TEST_F(TriggerTest, AColliderFasterThanItsOwnSizePerStepStillMeetsWhatItPasses) {
  struct Case {
    // The block gets the opposite setting, so that in each case one side is the trigger and the
    // other is solid.
    bool moverIsTrigger;
    float radius;
    float stride;  // metres per step
  };
  float lane = 0.f;  // each case on a lane of its own
  // With radius 0.55 the head touches the block while its z is within 19.25 to 20.75. Steps of 8 m
  // stop at 16 and 24 and steps of 39 m at 39 and 78, so looking at the stopping points alone
  // would find nothing.
  for (const Case& c : {Case{true, 0.55f, 8.f}, Case{false, 0.1f, 2.f}, Case{true, 0.55f, 39.f}}) {
    // Objects of earlier cases stay in the world; blocks 5 m wide on lanes 20 m apart do not reach
    // each other.
    lane += 20.f;
    GameObject& block = Box("Block", Vec3(lane, 0.f, 20.f), Vec3(5.f, 1.2f, 0.4f), !c.moverIsTrigger);
    GameObject& head = Ball("Head", Vec3(lane, 0.f, 0.f), c.radius, c.moverIsTrigger);
    Frames();
    // Runs one stride beyond 40 so that a step is left for the exit. At 39 m per step that gives
    // the positions 39 and 78.
    for (float z = c.stride; z < 40.f + c.stride; z += c.stride) {
      head.GetTransform().SetPosition(Vec3(lane, 0.f, z));
      Frames();
    }
    EXPECT_EQ(Lines(head), (Expected{"enter Block", "exit Block"})) << c.stride << " m per step";
    EXPECT_EQ(Lines(block), (Expected{"enter Head", "exit Head"})) << c.stride << " m per step";
  }

  // An object put somewhere far away did not travel there: nothing on the way is met.
  GameObject& block = Box("Block", Vec3(0.f, 0.f, 200.f), Vec3(5.f, 1.2f, 0.4f));
  GameObject& head = Ball("Head", Vec3(0.f), 0.55f, true);
  Frames();
  // A jump of 400 m in one step counts as being placed there, while the 39 m above still counted
  // as travel.
  head.GetTransform().SetPosition(Vec3(0.f, 0.f, 400.f));
  // The second frame would also catch an enter that came one step late.
  Frames(2);
  EXPECT_TRUE(Lines(block).empty());
}

TEST_F(TriggerTest, SphereSweptThroughABoxEntersOnceAndLeavesOnce) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  GameObject& ball = Ball("Ball", Vec3(-3.1f, 0.f, 0.f), 0.5f);
  // Touching means |x| < 1.5: first inside at x = -1.35 (step 7), first outside again at x = 1.65 (step 19).
  for (int k = 0; k <= 25; ++k) {
    ball.GetTransform().SetPosition(Vec3(-3.1f + 0.25f * static_cast<float>(k), 0.f, 0.f));
    Frames();
  }
  EXPECT_EQ(Lines(box), (Expected{"enter Ball", "exit Ball"}));
  EXPECT_EQ(Lines(ball), (Expected{"enter Box", "exit Box"}));
  // Steps count from 1 and the loop from 0, so k = 7 falls in step 8 and k = 19 in step 20.
  EXPECT_EQ(box.GetComponent<ContactLog>()->steps, (std::vector<uint64_t>{8, 20}));
}

TEST_F(TriggerTest, TeleportInAndOutGivesOneEnterAndOneExit) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  GameObject& ball = Ball("Ball", Vec3(50.f, 0.f, 0.f), 0.5f);
  Frames(3);
  ball.GetTransform().SetPosition(Vec3(0.2f, 0.f, 0.f));
  // Five frames inside show that an enter is told once and not repeated in each step.
  Frames(5);
  EXPECT_EQ(Lines(box), (Expected{"enter Ball"}));
  ball.GetTransform().SetPosition(Vec3(50.f, 0.f, 0.f));
  Frames(5);
  EXPECT_EQ(Lines(box), (Expected{"enter Ball", "exit Ball"}));
  // After the exit the pair must be forgotten, not just silent.
  EXPECT_EQ(PhysicsWorld::Of(world).TouchingPairCount(), 0u);
}

TEST_F(TriggerTest, OnlyRealOverlapCounts) {
  // Bounding boxes overlap at the corner, the sphere itself does not reach the box.
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  // The nearest point of the box is its edge at (1, 1), which is 0.4 * sqrt(2) = 0.57 away, more
  // than the radius of 0.5.
  Ball("Ball", Vec3(1.4f, 1.4f, 0.f), 0.5f);
  Frames(3);
  EXPECT_TRUE(Lines(box).empty());
}

// Bullet rounds a box's edges by its collision margin (0.04 here) and measures a sphere from its centre; these
// cases sit on both sides of that surface, deep inside too, with either side as the trigger and either made first.
TEST_F(TriggerTest, ABallTouchesABoxUpToItsRoundedEdgesWhicheverIsTheTrigger) {
  // Near an edge the distance is taken from a core 0.04 smaller, at 0.96, and must stay under 0.5
  // + 0.04 = 0.54. For 1.33 it is 0.37 * sqrt(2) = 0.523, a touch; for 1.348 it is 0.549, a miss,
  // although a sharp edge at 1 would be 0.492 away. At the corner 1.26 gives 0.30 * sqrt(3) =
  // 0.520 and 1.28 gives 0.554.
  const struct {
    const char* where;
    Vec3 centre;  // in the box's frame; box half size 1, ball radius 0.5
    bool touches;
  } cases[] = {
      {"at the centre", {0.f, 0.f, 0.f}, true},
      {"inside, near a face", {0.9f, 0.2f, 0.f}, true},
      {"just inside a face's reach", {1.49f, 0.f, 0.3f}, true},
      {"just past a face's reach", {1.51f, 0.f, 0.3f}, false},
      {"inside an edge's rounding", {1.33f, 1.33f, 0.f}, true},
      {"past the rounding, where a sharp edge would still touch", {1.348f, 1.348f, 0.f}, false},
      {"inside a corner's rounding", {1.26f, 1.26f, 1.26f}, true},
      {"past a corner's rounding", {1.28f, 1.28f, 1.28f}, false},
  };
  // A slanted axis and a place away from the origin make sure the test is done in the box's own
  // frame; with an unturned box a mix-up of frames could go unnoticed.
  const Quat turn = glm::angleAxis(glm::radians(35.f), glm::normalize(Vec3(0.2f, 1.f, 0.1f)));
  const Vec3 at(3.f, 0.5f, -2.f);
  for (const auto& c : cases) {
    for (const bool ballIsTrigger : {false, true}) {
      for (const bool ballFirst : {false, true}) {
        // A world for each combination, so that creation order is under control and no earlier
        // pair takes part.
        World fresh;
        const auto makeBall = [&] {
          GameObject& ball = fresh.CreateObject("Ball");
          // Turns the offset from the box's frame into the world's and then adds the box's
          // position.
          ball.GetTransform().SetPosition(at + turn * c.centre);
          auto* sphere = ball.AddComponent<SphereCollider>();
          sphere->SetRadius(0.5f);
          sphere->SetIsTrigger(ballIsTrigger);
        };
        if (ballFirst) makeBall();
        GameObject& box = fresh.CreateObject("Box");
        box.GetTransform().SetPositionAndRotation(at, turn);
        auto* collider = box.AddComponent<BoxCollider>();
        collider->SetSize(Vec3(2.f));
        // Exactly one side is the trigger in each run.
        collider->SetIsTrigger(!ballIsTrigger);
        auto* log = box.AddComponent<ContactLog>();
        if (!ballFirst) makeBall();
        fresh.RunFrame(kStep);
        // One frame can bring an enter but no exit, so the count of lines is 1 or 0.
        EXPECT_EQ(log->lines.size(), c.touches ? 1u : 0u)
            << c.where << (ballIsTrigger ? ", ball is the trigger" : ", box is the trigger")
            << (ballFirst ? ", ball made first" : ", box made first");
      }
    }
  }
}

TEST_F(TriggerTest, SolidAgainstSolidIsNoContact) {
  // Both sides are solid here. They overlap completely, yet neither is a trigger, so nothing is
  // reported.
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f), false);
  Ball("Ball", Vec3(0.f), 0.5f);
  Frames(3);
  EXPECT_TRUE(Lines(box).empty());
}

TEST_F(TriggerTest, TwoTriggersTouchEachOther) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  Ball("Ball", Vec3(0.f), 0.5f, true);
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball"}));
}

TEST_F(TriggerTest, CollidersOfOneObjectDoNotTouchEachOther) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  // The sphere lies inside the trigger box and would be reported if it belonged to another object.
  box.AddComponent<SphereCollider>()->SetRadius(0.5f);
  Frames(2);
  EXPECT_TRUE(Lines(box).empty());
}

TEST_F(TriggerTest, ColliderLeavingWhileTouchingGetsNoExit) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*leave)(World&, GameObject&);
  };
  const Case cases[] = {
      {"destroyed", [](World& w, GameObject& o) { w.Destroy(o); }},
      {"destroyed at once", [](World& w, GameObject& o) { w.DestroyImmediate(o); }},
      {"deactivated", [](World&, GameObject& o) { o.SetActive(false); }},
      {"collider disabled", [](World&, GameObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World local;
    GameObject& box = local.CreateObject("Box");
    box.AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* boxLog = box.AddComponent<ContactLog>();
    GameObject& ball = local.CreateObject("Ball");
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<ContactLog>();
    local.RunFrame(kStep);
    // The pair has to be touching before the ball leaves, otherwise the missing exit below would
    // prove nothing.
    ASSERT_EQ(boxLog->lines, (Expected{"enter Ball"}));
    c.leave(local, ball);
    for (int i = 0; i < 3; ++i) local.RunFrame(kStep);
    // Being removed or switched off differs from moving away: the box hears no exit, but the pair
    // is still dropped, as the count below shows.
    EXPECT_EQ(boxLog->lines, (Expected{"enter Ball"}));
    EXPECT_EQ(PhysicsWorld::Of(local).TouchingPairCount(), 0u);
  }
}

TEST_F(TriggerTest, ReactivatedColliderEntersAgain) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  GameObject& ball = Ball("Ball", Vec3(0.f), 0.5f);
  Frames();
  ball.SetActive(false);
  Frames();
  ball.SetActive(true);
  Frames();
  // Two enters in a row with no exit between them: deactivating forgets the pair silently, and the
  // return starts a new one.
  EXPECT_EQ(Lines(box), (Expected{"enter Ball", "enter Ball"}));
}

TEST_F(TriggerTest, CallbackDestroyingTheOtherSideStopsItsNotifications) {
  GameObject& mouth = world.CreateObject("Mouth");
  mouth.AddComponent<SphereCollider>()->SetIsTrigger(true);
  mouth.AddComponent<Eater>();
  auto* mouthLog = mouth.AddComponent<ContactLog>();  // after the eater: the food is gone by then
  std::vector<GameObject*> food;
  // All three lie at the origin and touch the mouth in the same step, so the first is destroyed
  // while the others' events are still to come.
  for (const char* name : {"A", "B", "C"}) food.push_back(&Box(name, Vec3(0.f), Vec3(1.f), false));
  Frames(3);
  // The log sits on the same object as the eater and comes after it. Once the food is destroyed,
  // the remaining behaviours are not called for that pair.
  EXPECT_TRUE(mouthLog->lines.empty());
  EXPECT_EQ(world.FindObject("A"), nullptr);
  EXPECT_EQ(world.FindObject("C"), nullptr);
  EXPECT_NE(world.FindObject("Mouth"), nullptr);
}

TEST_F(TriggerTest, CallbackDestroyingItsOwnObjectIsSafe) {
  struct SelfDestruct : Behaviour {
    void OnTriggerEnter(Collider&) override { GetWorld().DestroyImmediate(GetGameObject()); }
  };
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  // The balls are solid, so A and B do not report each other; each meets just the box and removes
  // itself there.
  for (const char* name : {"A", "B"}) Ball(name, Vec3(0.f), 0.5f).AddComponent<SelfDestruct>();
  Frames(2);
  // Box hears each ball first (it registered first), then the ball removes itself.
  EXPECT_EQ(Lines(box), (Expected{"enter A", "enter B"}));
  EXPECT_EQ(world.FindObject("A"), nullptr);
}

TEST_F(TriggerTest, LayerMatrixDecidesWhoTouches) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  box.SetLayer(3);
  GameObject& ball = Ball("Ball", Vec3(0.f), 0.5f);
  ball.SetLayer(6);
  // Set as (6, 3) and read back as (3, 6): the order of the two layers does not matter.
  Physics::SetLayerCollision(6, 3, false);
  EXPECT_FALSE(Physics::GetLayerCollision(3, 6));
  Frames(2);
  EXPECT_TRUE(Lines(box).empty());

  Physics::SetLayerCollision(3, 6, true);
  // Nothing has moved. Allowing the layers to touch is enough for an overlap that already exists
  // to be reported.
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball"}));
  // Moving the ball to a layer that does not touch ends the pair like leaving would.
  Physics::SetLayerCollision(3, 7, false);
  ball.SetLayer(7);
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball", "exit Ball"}));
}

TEST_F(TriggerTest, ShapeChangesTakeEffectAtTheNextStep) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  GameObject& ball = Ball("Ball", Vec3(2.f, 0.f, 0.f), 0.5f);
  Frames();
  // From x = 2 the ball reached to 1.5, short of the face at 1; with radius 1.2 it reaches to 0.8.
  ball.GetComponent<SphereCollider>()->SetRadius(1.2f);
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball"}));
  // The face moves in to 0.25, out of the ball's reach at 0.8.
  box.GetComponent<BoxCollider>()->SetSize(Vec3(0.5f));
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball", "exit Ball"}));
  // A growing world scale grows the sphere too.
  ball.GetTransform().SetLocalScale(Vec3(2.f));
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball", "exit Ball", "enter Ball"}));
}

TEST_F(TriggerTest, MovedParentMovesChildCollider) {
  GameObject& box = Box("Box", Vec3(0.f), Vec3(2.f));
  GameObject& rig = world.CreateObject("Rig");
  rig.GetTransform().SetPosition(Vec3(10.f, 0.f, 0.f));
  // The ball has no position of its own and so sits wherever the rig is. Moving the rig alone must
  // bring the collider from x = 10 into the box.
  GameObject& ball = world.CreateObject("Ball", &rig.GetTransform());
  ball.AddComponent<SphereCollider>();
  Frames();
  rig.GetTransform().SetPosition(Vec3(0.f));
  Frames();
  EXPECT_EQ(Lines(box), (Expected{"enter Ball"}));
}

TEST_F(TriggerTest, SphereEntersAMeshTrigger) {
  // A floor quad of two triangles at y = 0.
  auto quad = std::make_shared<CollisionMesh>(
      std::vector<Vec3>{{-2.f, 0.f, -2.f}, {2.f, 0.f, -2.f}, {2.f, 0.f, 2.f}, {-2.f, 0.f, 2.f}},
      std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  GameObject& floor = world.CreateObject("Floor");
  auto* mesh = floor.AddComponent<MeshCollider>();
  mesh->SetMesh(quad);
  mesh->SetIsTrigger(true);
  auto* log = floor.AddComponent<ContactLog>();
  GameObject& ball = Ball("Ball", Vec3(0.f, 3.f, 0.f), 0.5f);
  Frames();
  // The centre is 0.3 above the plane and the radius 0.5, so the ball cuts through it. With x
  // equal to z it lies over the diagonal that both triangles share, and still a single enter is
  // expected.
  ball.GetTransform().SetPosition(Vec3(0.5f, 0.3f, 0.5f));
  Frames();
  ball.GetTransform().SetPosition(Vec3(0.5f, 3.f, 0.5f));
  Frames();
  EXPECT_EQ(log->lines, (Expected{"enter Ball", "exit Ball"}));
}

TEST_F(TriggerTest, WorldBoundsFollowScaleAndRotation) {
  GameObject& box = world.CreateObject("Box");
  box.GetTransform().SetPosition(Vec3(1.f, 2.f, 3.f));
  box.GetTransform().SetEulerAngles(Vec3(0.f, 90.f, 0.f));
  auto* collider = box.AddComponent<BoxCollider>();
  collider->SetSize(Vec3(2.f, 1.f, 4.f));
  collider->SetCenter(Vec3(0.f, 0.f, 1.f));  // local +z turns to world +x
  // No frame has run, so the bounds must follow the transform as it is now.
  Bounds b = collider->WorldBounds();
  // The local centre (0, 0, 1) turns to (1, 0, 0) and is added to x = 1. The turn also swaps the
  // widths: 4 along local z shows up along x, and 2 along local x along z.
  EXPECT_NEAR(b.center.x, 2.f, 1e-5f);
  EXPECT_NEAR(b.Size().x, 4.f, 1e-5f);
  EXPECT_NEAR(b.Size().y, 1.f, 1e-5f);
  EXPECT_NEAR(b.Size().z, 2.f, 1e-5f);

  GameObject& ball = world.CreateObject("Ball");
  ball.GetTransform().SetLocalScale(Vec3(1.f, 3.f, 2.f));
  auto* sphere = ball.AddComponent<SphereCollider>();
  // A sphere cannot be stretched unevenly, so the largest of the three scales, 3, applies to its
  // diameter of 1 in each direction.
  EXPECT_NEAR(sphere->WorldBounds().Size().x, 3.f, 1e-5f);
}

TEST(CollisionMeshTest, CombineAppliesEachMatrixAndOffsetsIndices) {
  auto triangle = std::make_shared<CollisionMesh>(std::vector<Vec3>{{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}},
                                                  std::vector<uint32_t>{0, 1, 2});
  Mat4 moved = glm::translate(Mat4(1.f), Vec3(10.f, 0.f, 0.f));
  Mat4 scaled = glm::scale(Mat4(1.f), Vec3(2.f));
  // The entry without a mesh must be skipped, adding neither vertices nor indices.
  std::vector<CollisionMesh::CombineEntry> entries{{triangle, moved}, {nullptr, Mat4(1.f)}, {triangle, scaled}};
  CollisionMesh merged = CollisionMesh::Combine(entries);
  ASSERT_EQ(merged.Vertices().size(), 6u);
  // The second triangle's indices 0, 1, 2 are raised by the 3 vertices already there.
  EXPECT_EQ(merged.Indices(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  // Vertex 1 is (1, 0, 0) moved by 10. Vertex 5 is the last corner of the second copy, (0, 0, 1)
  // doubled.
  EXPECT_EQ(merged.Vertices()[1], Vec3(11.f, 0.f, 0.f));
  EXPECT_EQ(merged.Vertices()[5], Vec3(0.f, 0.f, 2.f));
  EXPECT_EQ(merged.LocalBounds().Min(), Vec3(0.f));
  // The furthest x comes from the moved copy and the furthest z from the scaled one, so the bounds
  // must cover both.
  EXPECT_EQ(merged.LocalBounds().Max(), Vec3(11.f, 0.f, 2.f));
  EXPECT_TRUE(CollisionMesh::Combine({}).Empty());
}

}  // namespace
}  // namespace burrow::engine
