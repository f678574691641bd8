/*
 * Runs CrowdSpawner in a small world and follows its whole life: filling a rectangle with
 * characters, waiting, running, being eaten and being removed. Activating the spawner creates the
 * crowd under the container, so tests read positions right after MakeSpawner without running a
 * frame. StartMoving, called directly or through the start trigger, sets the container moving;
 * EatableCharacterHit moves a character under the worm's head and schedules the spawner's removal.
 * Time passes only through Run, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "fixtures/CodeTemplate.h"
#include "game/flow/TrackManager.h"
#include "game/shared/Tags.h"
#include "game/track/CrowdSpawner.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {
namespace {

using burrow::fixtures::CodeTemplate;
using engine::GameObject;
using engine::Vec3;

// Stands in for the worm's head: starts whatever crowd it drives into.
class CrowdStarter : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    // Characters carry trigger spheres too, so the tag picks out the start trigger. The spawner
    // sits on its parent, hence the upward search.
    if (!other.GetGameObject().CompareTag(Tags::CrowdStartMovingTrigger)) return;
    if (auto* spawner = other.GetGameObject().GetComponentInParent<CrowdSpawner>()) spawner->StartMoving();
  }
};

// A spawner at (10, 2, 50) with its container and start trigger below it; the worm's head sits at
// (0, 1, 30), registered with the run tracker the way the base scene wires it.
class CrowdSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Placement is random; a fixed seed makes each run of a test place the same points.
    engine::Random::Seed(7);
    // Layer collision rules are shared by the process, so they are reset here and again in
    // TearDown.
    engine::Physics::ResetLayerCollisions();
    GameObject& tracker = world.CreateObject("TrackManager");
    track = tracker.AddComponent<TrackManager>();
    GameObject& worm = world.CreateObject("Worm");
    worm.SetActive(false);  // only its head matters here
    auto* player = worm.AddComponent<PlayerCharacterController>();
    head = &world.CreateObject("Head");
    head->GetTransform().SetPosition({0, 1, 30});
    player->WormInterraction = head;
    track->PlayerCharacterController = player;
  }
  void TearDown() override { engine::Physics::ResetLayerCollisions(); }

  // Fields are set before creation, as scene data would.
  CrowdSpawner* MakeSpawner(const std::function<void(CrowdSpawner&)>& configure = {}) {
    root = &world.CreateObject("CrowdSpawner");
    // Kept inactive until the children, the template and the test's own settings are in place;
    // SetActive(true) below then starts the spawner with them.
    root->SetActive(false);
    root->GetTransform().SetPosition({10, 2, 50});
    container = &world.CreateObject("Crowd", &root->GetTransform());
    GameObject& trigger = world.CreateObject("StartTrigger", &root->GetTransform());
    trigger.SetTag(Tags::CrowdStartMovingTrigger);
    // Six units back along z from the spawner puts the trigger at world (10, 2, 44).
    trigger.GetTransform().SetLocalPosition({0, 0, -6});
    auto* box = trigger.AddComponent<engine::BoxCollider>();
    box->SetSize({6, 2, 1});
    box->SetIsTrigger(true);
    auto* spawner = root->AddComponent<CrowdSpawner>();
    spawner->charGO = CodeTemplate::Make("RunningChar", [](engine::World&, GameObject& character) {
      character.SetTag(Tags::RunningChar);
      auto* sphere = character.AddComponent<engine::SphereCollider>();
      sphere->SetRadius(0.3f);
      sphere->SetIsTrigger(true);
    });
    spawner->crowd = container;
    if (configure) configure(*spawner);
    root->SetActive(true);
    return spawner;
  }
  // Reads the container's children at the time of the call, so an eaten character, now under the
  // head, no longer counts.
  std::vector<GameObject*> Characters() const {
    std::vector<GameObject*> out;
    for (engine::Transform* child : container->GetTransform().Children()) out.push_back(&child->GetGameObject());
    return out;
  }
  void Run(float seconds) {
    // Rounded, as the product may fall between frames: 0.48 s gives 28.8 and runs 29 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.f)); ++i) world.RunFrame(1.f / 60.f);
  }

  // The world owns the objects; the pointers below only refer to them, and root and container
  // follow the latest MakeSpawner call.
  engine::World world;
  TrackManager* track = nullptr;
  GameObject* head = nullptr;
  GameObject* root = nullptr;
  GameObject* container = nullptr;
};

TEST_F(CrowdSpawnerTest, FillsTheRectangleAroundItselfSpacedApartAndLiftsTheContainer) {
  CrowdSpawner* spawner = MakeSpawner();
  ASSERT_EQ(Characters().size(), 20u);
  // The container starts at the spawner's height of 2, so a lift of 0.8 leaves it at 2.8.
  EXPECT_FLOAT_EQ(container->GetTransform().Position().y, 2.f + 0.8f);
  for (GameObject* character : Characters()) {
    const Vec3 p = character->GetTransform().Position();
    EXPECT_TRUE(character->CompareTag(Tags::RunningChar));
    // Characters may stand exactly on the rim, as one that found no room stays at a rejected
    // candidate; recorded points must be strictly inside.
    EXPECT_LE(std::fabs(p.x - 10.f), 1.f);
    EXPECT_LE(std::fabs(p.z - 50.f), 3.f);
    EXPECT_FLOAT_EQ(p.y, 0.8f) << "spawned at world height 0, then lifted with the container";
  }
  const auto& points = spawner->SpawnPoints();
  ASSERT_FALSE(points.empty());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_LT(std::fabs(points[i].x - 10.f), 1.f) << "recorded points passed the inclusion test";
    EXPECT_LT(std::fabs(points[i].z - 50.f), 3.f);
    for (size_t j = i + 1; j < points.size(); ++j) EXPECT_GE(glm::distance(points[i], points[j]), 0.5f);
  }
}

TEST_F(CrowdSpawnerTest, NoCharactersStillLiftsTheContainer) {
  MakeSpawner([](CrowdSpawner& s) { s.mobsAmount = 0; });
  EXPECT_TRUE(Characters().empty());
  EXPECT_FLOAT_EQ(container->GetTransform().Position().y, 2.8f);
}

TEST_F(CrowdSpawnerTest, TheInclusionTestRejectsOnlyTheRimsOfTheRectangleInWholeNumbers) {
  CrowdSpawner* spawner = MakeSpawner([](CrowdSpawner& s) { s.mobsAmount = 0; });
  struct Case {
    float dx, dz;
    bool inside;
  };
  // Offsets lose their fraction before the test: 0.99 counts as 0 and passes, 1 reaches the half
  // width and fails. The last case would lie outside a true ellipse (0.49 + 0.93 is over 1), yet
  // it is inside here.
  for (Case c : {Case{0.f, 0.f, true}, Case{0.99f, 2.99f, true}, Case{-0.99f, -2.99f, true}, Case{1.f, 0.f, false},
                 Case{-1.f, 0.f, false}, Case{0.f, 3.f, false}, Case{0.f, -3.f, false}, Case{0.7f, 2.9f, true}})
    EXPECT_EQ(spawner->IsInEllipse({10.f + c.dx, 0.f, 50.f + c.dz}), c.inside) << c.dx << ", " << c.dz;
}

TEST_F(CrowdSpawnerTest, HalfExtentsBelowOneAreReportedAndTheRectangleStillFills) {
  engine::LogCapture log;
  CrowdSpawner* spawner = MakeSpawner([](CrowdSpawner& s) {
    s.ellipseWidth = 0.5f;
    s.mobsAmount = 4;
    s.minDistanceBetweenChars = 0.f;
  });
  EXPECT_TRUE(log.ContainsSubstring("ellipseWidth and ellipseHeight must be at least 1"));
  EXPECT_TRUE(spawner->IsInEllipse({10.4f, 0.f, 50.f}));
  EXPECT_EQ(spawner->SpawnPoints().size(), 4u);
}

TEST_F(CrowdSpawnerTest, ACharacterWithNoRoomLeftStandsAtTheLastCandidateUnrecorded) {
  // The rectangle's diagonal is about 6.3, far below 100, so after the first point no candidate
  // can pass.
  CrowdSpawner* spawner = MakeSpawner([](CrowdSpawner& s) {
    s.mobsAmount = 3;
    s.minDistanceBetweenChars = 100.f;  // only the first point can be accepted
  });
  EXPECT_EQ(Characters().size(), 3u);
  ASSERT_EQ(spawner->SpawnPoints().size(), 1u);
  EXPECT_EQ(Characters()[0]->GetTransform().Position().x, spawner->SpawnPoints()[0].x);
  EXPECT_NE(Characters()[1]->GetTransform().Position().x, spawner->SpawnPoints()[0].x);
  // This point is hundreds of units away and so passes; the next is 99 away, just under the limit
  // of 100, and fails.
  EXPECT_TRUE(spawner->IsNotIntersects({500.f, 0.f, 500.f}));
  EXPECT_FALSE(spawner->IsNotIntersects(spawner->SpawnPoints()[0] + Vec3(99.f, 0.f, 0.f)));
}

TEST_F(CrowdSpawnerTest, ScaleGrowsCharactersAndShiftsThemByHalfTheScale) {
  struct Case {
    float scale, height;
  };
  // Above 1, half the scale is added (2 gives 0.8 + 1); below 1 it is subtracted (0.5 gives 0.8 -
  // 0.25); at 1 nothing shifts.
  for (Case c : {Case{2.f, 0.8f + 1.f}, Case{0.5f, 0.8f - 0.25f}, Case{1.f, 0.8f}}) {
    if (root) world.DestroyImmediate(*root);
    MakeSpawner([&](CrowdSpawner& s) {
      s.mobsAmount = 2;
      s.scale = c.scale;
    });
    for (GameObject* character : Characters()) {
      EXPECT_NEAR(character->GetTransform().Position().y, c.height, 1e-5f) << c.scale;
      EXPECT_EQ(character->GetTransform().LocalScale(), Vec3(c.scale)) << c.scale;
    }
  }
}

TEST_F(CrowdSpawnerTest, TheCrowdStandsUntilTheHeadReachesTheStartTriggerThenRunsOneLegOnce) {
  CrowdSpawner* spawner = MakeSpawner();
  container->SetActive(false);  // levels may keep it hidden until the start
  auto* sphere = head->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.5f);
  head->AddComponent<CrowdStarter>();
  Run(0.5f);
  EXPECT_FALSE(spawner->IsMovementStarted());
  EXPECT_FLOAT_EQ(container->GetTransform().Position().z, 50.f);

  head->GetTransform().SetPosition({10, 2, 44});  // inside the trigger
  Run(0.1f);
  ASSERT_TRUE(spawner->IsMovementStarted());
  EXPECT_TRUE(container->ActiveSelf());
  // The leg takes 2 s, so running 2.5 s also shows the crowd stopping at 55.
  Run(2.5f);  // 5 units at 2.5 per second
  EXPECT_NEAR(container->GetTransform().Position().z, 55.f, 1e-3f);
  EXPECT_NEAR(container->GetTransform().EulerAngles().y, 0.f, 1e-3f) << "not running to the player: no turn";

  // If this started another leg, the container would go on towards 60.
  spawner->StartMoving();
  Run(2.5f);
  EXPECT_NEAR(container->GetTransform().Position().z, 55.f, 1e-3f) << "a second start changes nothing";
}

TEST_F(CrowdSpawnerTest, ANegativeLegRunsBackwards) {
  CrowdSpawner* spawner = MakeSpawner([](CrowdSpawner& s) { s.moveZDistance = -4.f; });
  spawner->StartMoving();
  // 4 units at 2.5 per second take 1.6 s, so the leg is over by then.
  Run(2.f);
  EXPECT_NEAR(container->GetTransform().Position().z, 46.f, 1e-3f);
}

TEST_F(CrowdSpawnerTest, ASpeedThatIsNotPositiveIsReportedAndTheCrowdOnlyTurns) {
  engine::LogCapture log;
  CrowdSpawner* spawner = MakeSpawner([](CrowdSpawner& s) {
    s.speed = 0.f;
    s.isRunningToPlayer = true;
  });
  EXPECT_TRUE(log.ContainsSubstring("speed must be positive"));
  spawner->StartMoving();
  Run(1.f);
  EXPECT_FLOAT_EQ(container->GetTransform().Position().z, 50.f);
  EXPECT_NEAR(container->GetTransform().EulerAngles().y, 180.f, 1e-2f);
}

TEST_F(CrowdSpawnerTest, RunningToThePlayerSideToSideTurnsAtOnceAndAboutAtEachEnd) {
  CrowdSpawner* spawner = MakeSpawner([](CrowdSpawner& s) {
    s.isRunningToPlayer = true;
    s.isRunningFromSideToSide = true;
    s.speed = 5.f;  // one leg per second
  });
  spawner->StartMoving();
  Run(0.2f);
  EXPECT_NEAR(container->GetTransform().EulerAngles().y, 180.f, 1e-2f);
  EXPECT_NEAR(container->GetTransform().Position().z, 51.f, 0.05f) << "linear run";
  Run(0.95f);  // past the first end (the run starts at the first fixed step) and the about turn
  // Adding 1 before the wrap lets an angle of 359.99 pass as well as 0.01: both land near 1.
  EXPECT_NEAR(std::fmod(container->GetTransform().EulerAngles().y + 1.f, 360.f), 1.f, 0.05f);
  EXPECT_LT(container->GetTransform().Position().z, 55.f);
  // About 2.15 s in, two legs are done and the third has covered less than 1 unit, facing 180
  // again.
  Run(1.f);
  EXPECT_LT(container->GetTransform().Position().z, 51.f) << "back near the start after the second leg";
  EXPECT_NEAR(container->GetTransform().EulerAngles().y, 180.f, 0.05f);
}

TEST_F(CrowdSpawnerTest, AnEatenCharacterIsPulledIntoTheHeadShrunkAndDestroyed) {
  CrowdSpawner* spawner = MakeSpawner();
  GameObject* eaten = Characters()[0];
  // This reference can tell when its object is gone; the raw pointer would dangle after the last
  // Run.
  engine::ObjectRef eatenRef = eaten;
  spawner->EatableCharacterHit(eaten);
  EXPECT_TRUE(spawner->IsRemovalStarted());
  EXPECT_EQ(eaten->GetTransform().Parent(), &head->GetTransform());
  EXPECT_EQ(Characters().size(), 19u);

  Run(0.48f);  // one pull at once and one per fixed step: the 25th lands on the head
  ASSERT_TRUE(eatenRef.IsAlive());
  EXPECT_LT(glm::distance(eaten->GetTransform().Position(), head->GetTransform().Position()), 1e-3f);
  EXPECT_NEAR(eaten->GetTransform().LocalScale().x, 0.05f, 1e-3f);
  Run(0.1f);
  EXPECT_FALSE(eatenRef.IsAlive());
}

TEST_F(CrowdSpawnerTest, TheSpawnerGoesFiveSecondsAfterTheFirstMealWhateverIsEatenLater) {
  CrowdSpawner* spawner = MakeSpawner();
  engine::ObjectRef spawnerObject = root;
  engine::ObjectRef gone = Characters()[0];
  world.DestroyImmediate(*Characters()[0]);
  spawner->EatableCharacterHit(gone);  // nothing to pull, but the removal is scheduled
  Run(3.f);
  // Eaten at 3 s; if this restarted the wait, the spawner would last until 8 s.
  spawner->EatableCharacterHit(Characters()[0]);
  Run(1.75f);
  GameObject* late = Characters()[0];
  engine::ObjectRef lateRef = late;
  spawner->EatableCharacterHit(late);  // 4.75 s: its pull is cut off by the removal
  // 3 + 1.75 + 0.2 = 4.95 s, just before the removal; the next 0.1 s carries it past 5.
  Run(0.2f);
  EXPECT_TRUE(spawnerObject.IsAlive());
  Run(0.1f);
  EXPECT_FALSE(spawnerObject.IsAlive()) << "gone with its remaining crowd";
  ASSERT_TRUE(lateRef.IsAlive()) << "left hanging on the head";
  EXPECT_EQ(late->GetTransform().Parent(), &head->GetTransform());
  const float shrinking = late->GetTransform().LocalScale().x;
  // The shrink runs on without the spawner and still ends at 0.05.
  Run(0.3f);
  EXPECT_LT(late->GetTransform().LocalScale().x, shrinking);
  EXPECT_NEAR(late->GetTransform().LocalScale().x, 0.05f, 1e-3f);
}

}  // namespace
}  // namespace burrow::game
