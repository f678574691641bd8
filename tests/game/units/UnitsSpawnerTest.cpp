/*
 * Runs UnitsSpawner in a small world and follows its units from spawn to finish. A spawner gets
 * its template, spline, amount and names while inactive, is then activated, and fills
 * SpawnedUnitControllers in the next frame; index i there means the same unit throughout a test.
 * Units stand at their slots until the spawner, a start trigger or a call on the unit itself
 * activates them, then run along the spline, so expected positions are start plus speed times
 * seconds. Further tests cover finish lines, places among the runners and body posture, and the
 * last one repeats the spawn with the shipped template and names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "fixtures/CodeTemplate.h"
#include "fixtures/ShippedAssets.h"
#include "game/flow/TrackManager.h"
#include "game/track/MovementSwitchTrigger.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/units/StickmanTextController.h"
#include "game/units/UnitController.h"
#include "game/units/UnitInterraction.h"
#include "game/units/UnitsSpawner.h"
#include "game/units/UnitsStartTrigger.h"
#include "game/worm/CoreCharacterController.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {
namespace {

using burrow::fixtures::CodeTemplate;
using engine::GameObject;
using engine::Vec3;

// A unit as the template lays it out: the controller on the root, the labels on the first child, the
// body model with its animator on the second, the interaction zone on the third.
engine::TemplateRef UnitTemplate(std::vector<engine::MeshPtr> flags) {
  // The meshes are captured by value, so the builder still has them when a copy is made after this
  // call has returned.
  return CodeTemplate::Make("Unit", [flags](engine::World& world, GameObject& root) {
    root.AddComponent<engine::SplineFollower>();
    root.AddComponent<SplineMovementController>();
    root.AddComponent<UnitController>()->MaxSpeed = 4.f;
    GameObject& labelsObject = world.BeginBuild("Labels", &root.GetTransform(), root.GetScene());
    auto* labels = labelsObject.AddComponent<StickmanTextController>();
    labels->nameText = labelsObject.AddComponent<engine::WorldText>();
    GameObject& placeObject = world.BeginBuild("Place", &labelsObject.GetTransform(), root.GetScene());
    labels->placeText = placeObject.AddComponent<engine::WorldText>();
    // The label has to show something from the start, since a place label with empty text is not
    // filled in later.
    labels->placeText->SetText("-");
    labels->flag = labelsObject.AddComponent<engine::MeshRenderer>();
    labels->flags = flags;
    GameObject& model = world.BeginBuild("Model", &root.GetTransform(), root.GetScene());
    auto* body = model.AddComponent<StickmanBodyCustomizer>();
    body->stickmanTextController = labels;
    body->stickmanMesh = model.AddComponent<engine::SkinnedMeshRenderer>();
    auto* animator = model.AddComponent<engine::Animator>();
    model.AddComponent<StickmanAnimationsController>()->animator = animator;
    GameObject& zone = world.BeginBuild("InteractionZone", &root.GetTransform(), root.GetScene());
    zone.GetTransform().SetLocalPosition({0.f, 0.9f, 0.f});
    auto* sphere = zone.AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(0.6f);
    zone.AddComponent<UnitInterraction>();
  });
}

// A straight 100-unit level spline along +z and the run tracker.
class UnitsSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names, flags and speeds are drawn at random; a fixed seed gives the same draws on each run.
    engine::Random::Seed(11);
    spline = world.CreateObject("Level").AddComponent<engine::Spline>();
    spline->SetPoints({engine::SplinePoint::FromPosition({0, 0, 0}), engine::SplinePoint::FromPosition({0, 0, 100})},
                      engine::Spline::Space::World);
    track = world.CreateObject("TrackManager").AddComponent<TrackManager>();
    flagA = engine::Mesh::Primitive(engine::PrimitiveKind::Box);
    flagB = engine::Mesh::Primitive(engine::PrimitiveKind::Sphere);
  }
  // Fields are set before creation, as scene data would; the units come on the first frame.
  UnitsSpawner* MakeSpawner(int amount, float stretch, std::string names = "Chalon\nMakura\n") {
    GameObject& object = world.CreateObject("UnitsSpawner");
    object.SetActive(false);
    auto* spawner = object.AddComponent<UnitsSpawner>();
    spawner->UnitPrefab = UnitTemplate({flagA, flagB});
    spawner->MainSpline = spline;
    spawner->UnitsAmount = amount;
    spawner->UnitsStretchSpawnFactor = stretch;
    spawner->ListOf5000Names.text = std::move(names);
    object.SetActive(true);
    world.RunFrame(1.f / 60.f);
    return spawner;
  }
  static UnitController* Unit(const UnitsSpawner& spawner, size_t i) { return spawner.SpawnedUnitControllers[i].Get(); }
  static Vec3 Position(const UnitsSpawner& spawner, size_t i) { return Unit(spawner, i)->GetTransform().Position(); }
  // Steps frames until done() holds or limit seconds have passed, 180 frames for a limit of 3. The
  // condition is tested before each frame and once more on return, so it counts when it becomes
  // true in the very last frame or was true from the start.
  bool RunUntil(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(std::lround(limit * 60.f)) && !done(); ++i) world.RunFrame(1.f / 60.f);
    return done();
  }
  void Run(float seconds) {
    // Rounding keeps a product that falls just short of a whole number from costing a frame; 0.3
    // seconds comes to 18 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.f)); ++i) world.RunFrame(1.f / 60.f);
  }

  engine::World world;
  engine::Spline* spline = nullptr;
  TrackManager* track = nullptr;
  engine::MeshPtr flagA, flagB;
};

TEST_F(UnitsSpawnerTest, UnitsStandAtTheirSlotsStretchedWithNamesAndFlagsAndAreTracked) {
  engine::LogCapture log;
  UnitsSpawner* spawner = MakeSpawner(3, 2.f);
  ASSERT_EQ(spawner->SpawnedUnitControllers.size(), 3u);
  // A stretch of 2 doubles the distance along the track: the first pair stands at z 3 with a
  // stretch of 1 and at z 6 here.
  const Vec3 expected[] = {{-1, 0, 6}, {1, 0, 6}, {0, 0, 12}};
  for (size_t i = 0; i < 3; ++i) {
    UnitController* unit = Unit(*spawner, i);
    EXPECT_NEAR(glm::distance(Position(*spawner, i), expected[i]), 0.f, 1e-3f) << i;
    EXPECT_EQ(unit->GetTransform().Parent(), &spawner->GetTransform());
    StickmanTextController* labels = unit->GetStickmanTextController();
    ASSERT_NE(labels, nullptr) << "found among the unit's descendants at creation";
    const std::string& name = labels->nameText->Text();
    EXPECT_TRUE(name == "Chalon" || name == "Makura") << "never the empty entry after the last line feed: " << name;
    EXPECT_EQ(labels->flag->GetMesh(), flagA) << "the last flag is never drawn";
    // Units are registered with the tracker in spawn order, and nothing else was registered before
    // them, so the indices agree.
    EXPECT_EQ(track->splineMovementControllers[i].Get(), unit->GetSplineMovementController());
  }
  // The text ends in a line feed, so splitting yields a third, empty entry. It stays in the list
  // and is kept out of the draw.
  EXPECT_EQ(spawner->Names(), (std::vector<std::string>{"Chalon", "Makura", ""}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(UnitsSpawnerTest, SpawnedUnitsStandStillWithoutInteractionsUntilActivated) {
  UnitsSpawner* spawner = MakeSpawner(2, 1.f);
  Run(1.f);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(Unit(*spawner, i)->InterractionsEnabled());
    EXPECT_NEAR(Position(*spawner, i).z, 3.f, 1e-3f);
  }
  spawner->ActivateAllUnits();
  Run(1.f);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(Unit(*spawner, i)->InterractionsEnabled());
    // 3 at the start plus 4 in one second gives 7; the tolerance is a little more than one frame
    // of running, 4 / 60 or about 0.067.
    EXPECT_NEAR(Position(*spawner, i).z, 7.f, 0.1f) << "running at MaxSpeed along the spline";
  }
}

TEST_F(UnitsSpawnerTest, UnitsPastTheFifthStandAtTheStartAndEachReportsBothMissingSlots) {
  engine::LogCapture log;
  UnitsSpawner* spawner = MakeSpawner(6, 1.f);
  ASSERT_EQ(spawner->SpawnedUnitControllers.size(), 6u);
  EXPECT_NEAR(glm::distance(Position(*spawner, 5), Vec3(0, 0, 0)), 0.f, 1e-3f);
  // Only the sixth unit logs, first the missing position and then the missing colour; the five
  // before it add nothing.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{UnitsSpawner::kNoPositionsError, UnitsSpawner::kNoColorsError}));
}

TEST_F(UnitsSpawnerTest, NoUnitsMeansNothingSpawnedOrLoggedAndOneNameIsAlwaysDrawn) {
  engine::LogCapture log;
  EXPECT_TRUE(MakeSpawner(0, 1.f)->SpawnedUnitControllers.empty());
  EXPECT_TRUE(log.Lines().empty());
  // Without a line feed the list has a single entry, which is also its last. It must still be
  // drawn, so leaving out the last entry cannot apply here.
  UnitsSpawner* solo = MakeSpawner(2, 1.f, "Solo");
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Unit(*solo, i)->GetStickmanTextController()->nameText->Text(), "Solo");
}

TEST_F(UnitsSpawnerTest, ARunningUnitsBodyEasesBackUpright) {
  UnitsSpawner* spawner = MakeSpawner(1, 1.f);
  UnitController* unit = Unit(*spawner, 0);
  StickmanBodyCustomizer* body = unit->GetStickmanBodyCustomizer();
  ASSERT_NE(body, nullptr);
  // The body is tilted by 40 about z. Half a second of standing must leave that as it is, while
  // half a second of running brings it within 1 of upright.
  const engine::Quat tilt = engine::Euler(0.f, 0.f, 40.f);
  body->GetTransform().SetLocalRotation(tilt);
  Run(0.5f);
  EXPECT_NEAR(engine::Angle(body->GetTransform().LocalRotation(), tilt), 0.f, 1e-3f) << "standing units are left alone";
  unit->Activate();
  EXPECT_TRUE(unit->InterractionsEnabled());
  Run(0.5f);
  EXPECT_LT(engine::Angle(body->GetTransform().LocalRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 1.f);
}

TEST_F(UnitsSpawnerTest, RacersWearTheirDrawnColoursAndRunAtSpeedsSpreadAroundTheTemplates) {
  UnitsSpawner* even = MakeSpawner(3, 1.f);
  const engine::Color table[] = {{1.f, 0.34f, 0.1f, 1.f}, {1.f, 0.83f, 0.11f, 1.f}, {0.88f, 0.007f, 1.f, 1.f}};
  for (size_t i = 0; i < 3; ++i) {
    const engine::MaterialPtr& costume = Unit(*even, i)->GetStickmanBodyCustomizer()->ActiveCostumeMaterial();
    ASSERT_NE(costume, nullptr);
    EXPECT_EQ(costume->GetColor("_Color"), table[i]) << i;
    EXPECT_EQ(Unit(*even, i)->MaxSpeed, 4.f) << "no spread: the template's speed";
  }

  // Built by hand because UnitsSpeedSpread has to be set before activation, and MakeSpawner
  // returns a spawner that has already spawned.
  GameObject& object = world.CreateObject("Spread");
  object.SetActive(false);
  auto* spread = object.AddComponent<UnitsSpawner>();
  spread->UnitPrefab = UnitTemplate({flagA, flagB});
  spread->MainSpline = spline;
  spread->UnitsAmount = 5;
  spread->UnitsSpeedSpread = 0.2f;
  spread->ListOf5000Names.text = "Chalon\n";
  object.SetActive(true);
  world.RunFrame(1.f / 60.f);
  float slowest = 100.f, fastest = 0.f;
  for (size_t i = 0; i < 5; ++i) {
    const float speed = Unit(*spread, i)->MaxSpeed;
    slowest = std::min(slowest, speed);
    fastest = std::max(fastest, speed);
    // The queued speed is the one a start applies, so the drawn value has to reach it as well as
    // MaxSpeed.
    EXPECT_EQ(Unit(*spread, i)->GetSplineMovementController()->QueuedSpeed(), speed) << "what it sets off with";
  }
  EXPECT_GE(slowest, 4.f * 0.8f);
  EXPECT_LE(fastest, 4.f * 1.2f);
  EXPECT_GT(fastest - slowest, 0.05f) << "the racers do not all run alike";
}

TEST_F(UnitsSpawnerTest, TheStartLineSetsTheRacersOffWhenTheWormsHeadCrossesIt) {
  UnitsSpawner* spawner = MakeSpawner(2, 1.f);
  GameObject& line = world.CreateObject("Start Line");
  auto* start = line.AddComponent<UnitsStartTrigger>();
  start->spawner = spawner;
  GameObject& crowd = world.CreateObject("Crowd Char");
  crowd.SetTag("RunningChar");
  GameObject& head = world.CreateObject("Head");
  head.SetTag("Player");

  // The trigger is called directly, without moving anything into it. What it goes by is the tag of
  // the object the collider sits on: RunningChar is ignored, Player starts the race.
  start->OnTriggerEnter(*crowd.AddComponent<engine::SphereCollider>());
  Run(0.5f);
  EXPECT_FALSE(start->HasStarted());
  EXPECT_NEAR(Position(*spawner, 0).z, 3.f, 1e-3f) << "only the worm's head starts the race";

  start->OnTriggerEnter(*head.AddComponent<engine::SphereCollider>());
  Run(0.5f);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(Unit(*spawner, i)->InterractionsEnabled());
    EXPECT_NEAR(Position(*spawner, i).z, 5.f, 0.1f) << "running at 4 per second";
    engine::Animator* animator = Unit(*spawner, i)->GetAnimationsController()->animator.Get();
    EXPECT_EQ(animator->GetFloat(engine::Animator::StringToHash("RegularRunningVelocity")), 1.f) << "legs going";
  }
}

TEST_F(UnitsSpawnerTest, ARacerCrossingAFinishSwitchStopsThereTurnedRoundCheering) {
  UnitsSpawner* spawner = MakeSpawner(1, 1.f);
  UnitController* unit = Unit(*spawner, 0);
  // Places a switch 1 deep along the track, so its near face is 0.5 before z, and 8 wide, so it
  // reaches across the lane of the unit.
  auto finishLine = [&](float z) {
    GameObject& line = world.CreateObject("Cheer Line");
    line.GetTransform().SetPosition({0.f, 1.f, z});
    auto* box = line.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({8.f, 3.f, 1.f});
    line.AddComponent<MovementSwitchTrigger>();
  };
  finishLine(3.f);  // right where it stands: not running yet, so it does not count
  finishLine(20.f);
  Run(0.5f);
  EXPECT_FALSE(unit->HasFinished());

  spawner->ActivateAllUnits();
  // Three seconds at 4 bring the unit from 3 to about 15, clear of the first line and still short
  // of the second, which it meets near 18.9. A finish by now could only come from the line it
  // started on.
  Run(3.f);
  EXPECT_FALSE(unit->HasFinished()) << "standing on a line when the race starts does not finish it";
  ASSERT_TRUE(RunUntil([&] { return unit->HasFinished(); }, 3.f));
  const float stoppedAt = Position(*spawner, 0).z;
  // The box reaches back 0.5 and the unit's interaction sphere reaches forward 0.6, so the stop
  // comes at 20 - 0.5 - 0.6 = 18.9.
  EXPECT_NEAR(stoppedAt, 20.f - 0.5f - 0.6f, 0.2f) << "at the near side of the line";
  Run(1.f);
  EXPECT_EQ(Position(*spawner, 0).z, stoppedAt);
  EXPECT_LT(unit->GetTransform().Forward().z, -0.99f) << "facing back down the track";
  engine::Animator* animator = unit->GetAnimationsController()->animator.Get();
  EXPECT_EQ(animator->CurrentStateName(), "CheeringIdle");
  EXPECT_EQ(animator->GetFloat(engine::Animator::StringToHash("RegularRunningVelocity")), 0.f);
}

TEST_F(UnitsSpawnerTest, EveryRacerShowsItsPlaceCountingTheWormAndAnEmptyPlaceLabelStaysEmpty) {
  // A stand-in for the worm: a character of its own on the same spline, 9 ahead, registered first.
  GameObject& wormObject = world.CreateObject("Worm");
  wormObject.SetActive(false);
  wormObject.AddComponent<engine::SplineFollower>();
  auto* wormMovement = wormObject.AddComponent<SplineMovementController>();
  auto* worm = wormObject.AddComponent<CoreCharacterController>();
  wormObject.SetActive(true);
  // The worm gets a place on the spline but is never started, so it stays at 9 for the whole test
  // and the units can overtake it.
  worm->Initialize(spline, 9.f, 0.f);
  track->AddRunner(wormMovement);

  UnitsSpawner* spawner = MakeSpawner(4, 2.f);  // at 6, 6, 12 and 18
  // This unit leads at 18 and would read 1st, so an empty text shows that the label was skipped
  // and not just late.
  Unit(*spawner, 3)->GetStickmanTextController()->placeText->SetText("");
  Run(0.3f);
  auto place = [&](size_t i) { return Unit(*spawner, i)->GetStickmanTextController()->placeText->Text(); };
  // By distance the order is 18, 12, the worm at 9, then the two at 6. The worm takes third place
  // without a label of its own, which is why the pair gets 4th and 5th.
  EXPECT_EQ(place(2), "2nd");
  EXPECT_EQ(place(0), "4th") << "behind the worm, and ahead of its twin by registering first";
  EXPECT_EQ(place(1), "5th");
  EXPECT_EQ(place(3), "") << "a label that shows nothing is left alone";

  spawner->ActivateAllUnits();
  // Waiting for unit 1 to pass 9.5 puts both twins ahead of the worm at 9, which moves each of
  // them up one place.
  ASSERT_TRUE(RunUntil([&] { return Position(*spawner, 1).z > 9.5f; }, 3.f));
  Run(0.3f);
  EXPECT_EQ(place(0), "3rd") << "past the standing worm";
  EXPECT_EQ(place(1), "4th");
  EXPECT_EQ(place(2), "2nd");
}

// The shipped unit template and names list, spawned the way a level does.
TEST(UnitTemplateDataTest, TheShippedUnitIsWiredForItsPresentation) {
  // The inner block ends while assets still exists, so the world, the templates and the log
  // capture are gone before it is.
  const fixtures::ShippedAssets assets;
  {
    // Capture starts before loading, so the check at the end covers the loads, the spawn and the
    // crowd character.
    engine::LogCapture log;
    engine::TemplateRef unitTemplate = engine::Resources::LoadTemplate("templates/Units/Unit");
    engine::TemplateRef crowdTemplate = engine::Resources::LoadTemplate("templates/Units/RunningChar");
    auto names = engine::Resources::ReadFile("resources/ListOf5000Names.txt");
    ASSERT_TRUE(unitTemplate && crowdTemplate && names) << ::testing::PrintToString(log.Errors());

    engine::World world;
    auto* spline = world.CreateObject("Level").AddComponent<engine::Spline>();
    spline->SetPoints({engine::SplinePoint::FromPosition({0, 0, 0}), engine::SplinePoint::FromPosition({0, 0, 100})},
                      engine::Spline::Space::World);
    GameObject& object = world.CreateObject("UnitsSpawner");
    object.SetActive(false);
    // No TrackManager is created here, so spawning has to get by without one and log no error.
    auto* spawner = object.AddComponent<UnitsSpawner>();
    spawner->UnitPrefab = unitTemplate;
    spawner->MainSpline = spline;
    spawner->UnitsAmount = 5;
    spawner->ListOf5000Names.text = *names;
    object.SetActive(true);
    world.RunFrame(1.f / 60.f);
    EXPECT_EQ(spawner->Names().size(), 5001u) << "5000 names, each ending its line";

    std::vector<const engine::Mesh*> flags;
    for (size_t i = 0; i < spawner->SpawnedUnitControllers.size(); ++i) {
      UnitController* unit = spawner->SpawnedUnitControllers[i].Get();
      ASSERT_NE(unit->GetStickmanBodyCustomizer(), nullptr);
      ASSERT_NE(unit->GetAnimationsController(), nullptr);
      StickmanTextController* labels = unit->GetStickmanTextController();
      ASSERT_NE(labels, nullptr);
      EXPECT_FALSE(labels->nameText->Text().empty());
      EXPECT_NE(labels->flag->GetMesh(), labels->flags.back());
      const auto& materials = unit->GetStickmanBodyCustomizer()->stickmanMesh->SharedMaterials();
      ASSERT_EQ(materials.size(), 2u);
      EXPECT_EQ(materials[0], unit->GetStickmanBodyCustomizer()->ActiveCostumeMaterial());
    }
    GameObject* crowdChar = world.Instantiate(*crowdTemplate);
    ASSERT_NE(crowdChar, nullptr);
    EXPECT_TRUE(crowdChar->CompareTag("RunningChar"));
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
  }
}

}  // namespace
}  // namespace burrow::game
