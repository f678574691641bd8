#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "fixtures/CodeTemplate.h"
#include "fixtures/ShippedAssets.h"
#include "game/flow/TrackManager.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/units/StickmanTextController.h"
#include "game/units/UnitController.h"
#include "game/units/UnitsSpawner.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {
namespace {

using burrow::fixtures::CodeTemplate;
using engine::GameObject;
using engine::Vec3;

// A unit as the template lays it out: the controller on the root, the labels on the first child, the
// body model on the second.
engine::TemplateRef UnitTemplate(std::vector<engine::MeshPtr> flags) {
  return CodeTemplate::Make("Unit", [flags](engine::World& world, GameObject& root) {
    root.AddComponent<engine::SplineFollower>();
    root.AddComponent<SplineMovementController>();
    root.AddComponent<UnitController>()->MaxSpeed = 4.f;
    GameObject& labelsObject = world.BeginBuild("Labels", &root.GetTransform(), root.GetScene());
    auto* labels = labelsObject.AddComponent<StickmanTextController>();
    labels->nameText = labelsObject.AddComponent<engine::WorldText>();
    labels->flag = labelsObject.AddComponent<engine::MeshRenderer>();
    labels->flags = flags;
    GameObject& model = world.BeginBuild("Model", &root.GetTransform(), root.GetScene());
    auto* body = model.AddComponent<StickmanBodyCustomizer>();
    body->stickmanTextController = labels;
  });
}

// A straight 100-unit level spline along +z and the run tracker.
class UnitsSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  void Run(float seconds) {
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
    EXPECT_EQ(track->splineMovementControllers[i].Get(), unit->GetSplineMovementController());
  }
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
    EXPECT_NEAR(Position(*spawner, i).z, 7.f, 0.1f) << "running at MaxSpeed along the spline";
  }
}

TEST_F(UnitsSpawnerTest, UnitsPastTheFifthStandAtTheStartAndEachReportsBothMissingSlots) {
  engine::LogCapture log;
  UnitsSpawner* spawner = MakeSpawner(6, 1.f);
  ASSERT_EQ(spawner->SpawnedUnitControllers.size(), 6u);
  EXPECT_NEAR(glm::distance(Position(*spawner, 5), Vec3(0, 0, 0)), 0.f, 1e-3f);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{UnitsSpawner::kNoPositionsError, UnitsSpawner::kNoColorsError}));
}

TEST_F(UnitsSpawnerTest, NoUnitsMeansNothingSpawnedOrLoggedAndOneNameIsAlwaysDrawn) {
  engine::LogCapture log;
  EXPECT_TRUE(MakeSpawner(0, 1.f)->SpawnedUnitControllers.empty());
  EXPECT_TRUE(log.Lines().empty());
  UnitsSpawner* solo = MakeSpawner(2, 1.f, "Solo");
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Unit(*solo, i)->GetStickmanTextController()->nameText->Text(), "Solo");
}

TEST_F(UnitsSpawnerTest, ARunningUnitsBodyEasesBackUpright) {
  UnitsSpawner* spawner = MakeSpawner(1, 1.f);
  UnitController* unit = Unit(*spawner, 0);
  StickmanBodyCustomizer* body = unit->GetStickmanBodyCustomizer();
  ASSERT_NE(body, nullptr);
  const engine::Quat tilt = engine::Euler(0.f, 0.f, 40.f);
  body->GetTransform().SetLocalRotation(tilt);
  Run(0.5f);
  EXPECT_NEAR(engine::Angle(body->GetTransform().LocalRotation(), tilt), 0.f, 1e-3f) << "standing units are left alone";
  unit->Activate();
  EXPECT_TRUE(unit->InterractionsEnabled());
  Run(0.5f);
  EXPECT_LT(engine::Angle(body->GetTransform().LocalRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 1.f);
}

// The shipped unit template and names list, spawned the way a level does.
TEST(UnitTemplateDataTest, TheShippedUnitIsWiredForItsPresentation) {
  const fixtures::ShippedAssets assets;
  {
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
