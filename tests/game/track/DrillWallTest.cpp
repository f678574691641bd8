/*
 * Checks rows of drillable walls against a real worm, from spawning through drilling to the row's
 * removal. Row builds a row from the game's template, SteerTo places the worm's wall contact in
 * front of a wall, and StartDrill or a real collision begins the drill. Run then lets time pass
 * while slabs burst, hit points fall and the worm is released. Most expected values follow from
 * two facts: the first tick comes at once, and later ticks come 0.15 seconds apart. The last test
 * runs the whole program on a demo scene instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "fixtures/RunProgram.h"
#include "fixtures/ShippedAssets.h"
#include "game/shared/Tags.h"
#include "game/track/DrillSelectWallObstacle.h"
#include "game/track/DrillSelectWallPart.h"
#include "game/track/DrillSelectWalls.h"
#include "game/track/DrillSelectWallsExitTrigger.h"
#include "game/worm/PlayerCharacterControllerFixture.h"
#include "game/worm/WormWallInterraction.h"

namespace burrow::game {
namespace {

using engine::GameObject;
using engine::Vec3;

// The real worm of the worm tests with its wall contact, in front of rows copied from the game's own drill
// templates.
class DrillWallTest : public testing_worm::WormFixture {
 protected:
  static constexpr float kRowZ = 60.f;  // well ahead of the running worm

  void SetUp() override {
    WormFixture::SetUp();

    // The contact is a child of the head, so it travels with the running worm and keeps whatever
    // sideways offset SteerTo gives it.
    GameObject& contactObject = world.CreateObject("Wall Contact", &head->GetTransform());
    contactObject.SetTag(Tags::PlayerWallsInterraction);
    contactObject.GetTransform().SetLocalPosition({0.f, 0.f, 0.2f});
    auto* box = contactObject.AddComponent<engine::BoxCollider>();
    box->SetSize({0.9f, 0.9f, 0.6f});
    box->SetIsTrigger(true);
    contact = contactObject.AddComponent<WormWallInterraction>();
    worm->Grow(100);  // enough health for any wall unless a test says otherwise
    worm->StartMovement();
    Run(0.3f);
  }

  // A row of the real template with these powers, standing across the track at world z.
  SelectWalls* Row(const std::vector<int>& powers, float z = kRowZ) {
    // The template is loaded once and shared by the tests in this process. A failed load gives a
    // null row, which the first test asserts against.
    static const engine::TemplateRef source = engine::Resources::LoadTemplate("templates/Drill/SelectWalls");
    if (!source) return nullptr;
    GameObject& holder = world.CreateObject("Holder");
    holder.SetActive(false);  // the row spawns its walls when it first becomes active
    GameObject* copy = world.Instantiate(*source, &holder.GetTransform());
    copy->GetTransform().SetLocalPosition({0.f, 0.f, z});
    auto* row = copy->GetComponent<SelectWalls>();
    // The powers have to be written while the holder is inactive. Once it is activated the walls
    // spawn from this list, so a later change would come too late for them.
    row->ValuesLToR = powers;
    holder.SetActive(true);
    return row;
  }
  // An index outside the row throws, while a wall that has been destroyed comes back as null.
  SelectWallObstacle* Wall(SelectWalls& row, size_t index) { return row.Walls().at(index).Get(); }
  // The worm's wall contact stands at this world x, as if it had steered there.
  void SteerTo(float x) {
    // Only the contact object is shifted, not the head or the body. Height and distance along the
    // track stay as they are.
    Vec3 p = contact->GetTransform().Position();
    contact->GetTransform().SetPosition({x, p.y, p.z});
  }
  int RigidImpacts() const {
    int count = 0;
    // The count covers the requests since the last Clear, so a test that drills several rows has
    // to clear between them.
    for (const engine::HapticRequest& request : haptics->Requests())
      if (request.kind == engine::HapticRequest::Kind::Preset && request.preset == engine::HapticPreset::RigidImpact)
        ++count;
    return count;
  }

  fixtures::ShippedAssets assets;
  WormWallInterraction* contact = nullptr;
  engine::LogCapture log;
};

TEST_F(DrillWallTest, TheRowStandsItsWallsLeftToRightAsStacksColouredByPower) {
  SelectWalls* row = Row({3, 7, 15, 20});
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->Walls().size(), 4u);
  Run(1.f / 60.f);  // one frame shows the colours
  const engine::Color green{0.f, 0.52f, 0.045f, 1.f}, yellow{0.71f, 0.63f, 0.f, 1.f};
  const engine::Color orange{0.68f, 0.31f, 0.08f, 1.f}, red{0.65f, 0.15f, 0.15f, 1.f};
  struct Expected {
    float x;
    int slabs;
    engine::Color from, to;
    float t;
  };
  // The walls are 2.5 apart and centred on the track: four of them span 7.5, so the first stands
  // at -3.75. The slab count equals the wall's power.
  const Expected expected[] = {{-3.75f, 3, green, yellow, 0.45f},
                               {-1.25f, 7, yellow, orange, 0.525f},
                               {1.25f, 15, orange, red, 0.375f},
                               {3.75f, 20, orange, red, 0.75f}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    SelectWallObstacle* wall = Wall(*row, i);
    EXPECT_FLOAT_EQ(wall->GetTransform().LocalPosition().x, expected[i].x);
    EXPECT_EQ(wall->PartCount(), expected[i].slabs);
    EXPECT_TRUE(wall->GetGameObject().CompareTag(Tags::SelectWallObstacle));
    // For the wall of power 3 the blend lies 0.45 of the way from green to yellow, so red is 0.71
    // * 0.45 = 0.3195 and green is 0.52 + 0.11 * 0.45 = 0.5695.
    const engine::Color want = engine::Lerp(expected[i].from, expected[i].to, expected[i].t);
    const engine::Color shown = wall->WallMaterialInstance()->GetColor(SelectWallObstacle::kColorProperty);
    EXPECT_NEAR(shown.r, want.r, 1e-4f);
    EXPECT_NEAR(shown.g, want.g, 1e-4f);
    EXPECT_NEAR(shown.b, want.b, 1e-4f);
    // Compares each wall with its right-hand neighbour, and the last one with the first.
    EXPECT_NE(wall->WallMaterialInstance(), Wall(*row, (i + 1) % 4)->WallMaterialInstance()) << "own copy per wall";
    // The bottom slab stands on the ground, the rest 1.75 apart, all drawn with the wall's material.
    std::vector<SelectWallPart*> slabs;
    for (engine::Transform* child : wall->GetTransform().Children())
      if (auto* slab = child->GetGameObject().GetComponent<SelectWallPart>()) slabs.push_back(slab);
    ASSERT_EQ(slabs.size(), static_cast<size_t>(expected[i].slabs));
    for (size_t s = 0; s < slabs.size(); ++s) {
      // This relies on the children being ordered from the bottom up: slab 0 at height 0, slab 1
      // at 1.75, slab 2 at 3.5.
      EXPECT_NEAR(slabs[s]->GetTransform().Position().y, 1.75f * static_cast<float>(s), 1e-4f);
      EXPECT_EQ(slabs[s]->GetGameObject().GetComponentInChildren<engine::MeshRenderer>()->SharedMaterial(),
                wall->WallMaterialInstance());
      EXPECT_GT(slabs[s]->CellCount(), 0u);
    }
  }
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DrillWallTest, TheWormDrillsTheFirstWallWithinReachOrElseTheSecond) {
  // At x = 0 walls 1 and 2 are both 1.25 away and the lower index wins. At x = 3.75 wall 2 is 2.5
  // away, which is out of reach, so wall 3 is taken. At x = 20 no wall is in reach and the choice
  // falls back to index 1.
  struct Case {
    float x;
    size_t wall;
  };
  // Walls stand at -3.75, -1.25, 1.25 and 3.75.
  const Case cases[] = {{-0.75f, 1}, {0.f, 1}, {1.6f, 2}, {3.75f, 3}, {-4.5f, 0}, {20.f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SelectWalls* row = Row({9, 9, 9, 9});
    SteerTo(c.x);
    row->StartDrill(*contact);
    EXPECT_EQ(row->TargetWall(), Wall(*row, c.wall));
    // The first tick happens inside StartDrill, so one unit of the nine is gone before any time
    // passes.
    EXPECT_EQ(Wall(*row, c.wall)->CurrentPower(), 8.f);
    world.DestroyImmediate(row->GetGameObject());
  }
}

TEST_F(DrillWallTest, DrillingThroughCostsOneHitPointPerUnitOfPowerThenTheWormRunsOn) {
  for (int power : {1, 2, 4}) {
    SCOPED_TRACE(power);
    SelectWalls* row = Row({power, power});
    SteerTo(-3.75f);
    const int hp = worm->WormHp();
    row->StartDrill(*contact);
    // A wall of power 1 is used up by the first call, so only the stronger walls can be touched
    // again during a drill.
    if (power > 1) row->StartDrill(*contact);  // a second contact while drilling does not drill twice
    EXPECT_EQ(worm->WormHp(), hp - (power > 1 ? 2 : 1)) << "entry cost and first tick at once";
    const engine::ObjectRef drilled = &Wall(*row, 0)->GetGameObject();
    // With power 4 the ticks fall at 0, 0.15, 0.3 and 0.45 seconds, and the run lasts 0.5. Entry
    // costs one hit point and so does each tick except the one that empties the wall, which makes
    // 1 + 3 = 4.
    Run(0.15f * static_cast<float>(power - 1) + 0.05f);
    EXPECT_EQ(worm->WormHp(), hp - power);
    EXPECT_FALSE(row->IsDrilling());
    EXPECT_FALSE(drilled.IsAlive());
    EXPECT_TRUE(row->Walls()[1].Get()) << "the other wall stands";
    EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), worm->MaxSpeed);
    EXPECT_FALSE(slide->IsCustomSlideLimit());
    EXPECT_EQ(RigidImpacts(), power) << "one per burst slab";
    // Both the haptic log and the row are removed here, so the next power starts counting from
    // zero with a single row on the track.
    haptics->Clear();
    world.DestroyImmediate(row->GetGameObject());
  }
}

TEST_F(DrillWallTest, EachTickBurstsTheBottomSlabAndTheOnesAboveSlideDown) {
  SelectWalls* row = Row({3, 3});
  SteerTo(-3.75f);
  SelectWallObstacle* wall = Wall(*row, 0);
  // The pointer is kept from before the burst, because BottomPart returns the next slab up as soon
  // as this one has left the wall.
  SelectWallPart* bottom = wall->BottomPart();
  row->StartDrill(*contact);
  EXPECT_EQ(wall->PartCount(), 2);
  EXPECT_TRUE(bottom->IsBlasted());
  EXPECT_EQ(bottom->GetTransform().Parent(), nullptr) << "a burst slab leaves its wall";
  SelectWallPart* next = wall->BottomPart();
  EXPECT_NEAR(next->GetTransform().Position().y, 1.75f, 1e-4f);
  Run(0.05f);
  const float midway = next->GetTransform().Position().y;
  EXPECT_LT(midway, 1.75f);
  EXPECT_GT(midway, 0.f);
  // This is 0.13 seconds after the start, still short of the tick at 0.15. The slide must
  // therefore fit within one tick, or the next slab would burst in mid-air.
  Run(0.08f);  // just before the next tick the slide is nearly over
  EXPECT_EQ(wall->PartCount(), 2);
  EXPECT_NEAR(next->GetTransform().Position().y, 0.f, 0.02f);
  // Now 0.18 seconds have passed and the second tick is over. The third slab went from 3.5 to 1.75
  // during the first slide and has been on its way to 0 for about 0.03 seconds, hence a height
  // between 1.5 and 1.75.
  Run(0.05f);
  EXPECT_EQ(wall->PartCount(), 1);
  EXPECT_TRUE(next->IsBlasted());
  EXPECT_NEAR(next->GetTransform().Position().y, 0.f, 1e-4f) << "it had landed when it burst";
  const float top = wall->BottomPart()->GetTransform().Position().y;
  EXPECT_LE(top, 1.75f + 1e-4f) << "the top slab came down one place and slides on";
  EXPECT_GT(top, 1.5f);
}

TEST_F(DrillWallTest, BurstDebrisKeepsItsColourFliesApartShrinksAndGoesAfterItsWall) {
  SelectWalls* row = Row({1, 1});
  SteerTo(-3.75f);
  // One frame has to pass before the wall shows its colour, and that colour is compared with the
  // debris below.
  Run(1.f / 60.f);
  SelectWallObstacle* wall = Wall(*row, 0);
  SelectWallPart* slab = wall->BottomPart();
  const engine::ObjectRef slabRef = &slab->GetGameObject();
  const engine::ObjectRef wallRef = &wall->GetGameObject();
  const engine::Color colour = wall->TargetWallColor();
  std::vector<engine::Rigidbody*> cells;
  slab->GetGameObject().GetComponentsInChildren(cells, true);
  ASSERT_FALSE(cells.empty());
  std::vector<Vec3> starts;
  // Start positions are taken before the burst so that the distance flown can be measured
  // afterwards.
  for (engine::Rigidbody* cell : cells) starts.push_back(cell->GetTransform().Position());

  row->StartDrill(*contact);
  EXPECT_FALSE(slab->GetTransform().Find(SelectWallPart::kModelName)->GetGameObject().ActiveSelf());
  EXPECT_TRUE(slab->GetTransform().Find(SelectWallPart::kCellsName)->GetGameObject().ActiveInHierarchy());
  engine::MaterialPtr debris = cells[0]->GetGameObject().GetComponent<engine::MeshRenderer>()->SharedMaterial();
  ASSERT_NE(debris, nullptr);
  EXPECT_NE(debris, wall->WallMaterialInstance()) << "a copy, so later recolouring leaves the debris alone";
  EXPECT_EQ(debris->GetColor(SelectWallObstacle::kColorProperty), colour);
  // Painting the wall blue would show up in the debris if the two shared a material. This has to
  // happen before the next Run, during which the wall is destroyed.
  wall->WallMaterialInstance()->SetColor(SelectWallObstacle::kColorProperty, {0.f, 0.f, 1.f, 1.f});
  EXPECT_EQ(debris->GetColor(SelectWallObstacle::kColorProperty), colour);

  Run(0.1f);
  EXPECT_FALSE(wallRef.IsAlive()) << "the wall went at once";
  ASSERT_TRUE(slabRef.IsAlive());
  float moved = 0.f;
  // The average over the cells is tested, so a single cell that barely moves does not fail the
  // check.
  for (size_t i = 0; i < cells.size(); ++i) moved += glm::distance(cells[i]->GetTransform().Position(), starts[i]);
  EXPECT_GT(moved / static_cast<float>(cells.size()), 0.3f) << "the debris flies apart";
  // At 0.77 seconds the cells have shrunk to nothing but the slab still exists; by 0.82 it is
  // gone. The cell pointers are valid only up to that point.
  Run(0.67f);
  ASSERT_TRUE(slabRef.IsAlive());
  for (engine::Rigidbody* cell : cells) EXPECT_NEAR(cell->GetTransform().LocalScale().x, 0.f, 1e-3f);
  Run(0.05f);
  EXPECT_FALSE(slabRef.IsAlive());
}

TEST_F(DrillWallTest, AWormWithTooLittleHealthDiesInFrontOfTheWallWhichKeepsWhatIsLeft) {
  // SetUp's worm has grown by 100 and could not run out of health here. Rebuilding it also
  // replaces the head, so a new contact must be attached; it needs no collider because the test
  // calls StartDrill itself.
  BuildWorm(testing_worm::WormLayout{});  // back to 6 hit points
  contact = nullptr;
  GameObject& contactObject = world.CreateObject("Wall Contact", &head->GetTransform());
  contactObject.SetTag(Tags::PlayerWallsInterraction);
  contact = contactObject.AddComponent<WormWallInterraction>();
  ASSERT_EQ(worm->WormHp(), 6);
  worm->StartMovement();
  SelectWalls* row = Row({20, 20});
  SteerTo(-3.75f);
  row->StartDrill(*contact);
  // The five ticks fall at 0, 0.15, 0.3, 0.45 and 0.6 seconds, so the worm dies well within this
  // second. The wall goes from 20 to 15.
  Run(1.f);
  EXPECT_TRUE(worm->IsDead());
  EXPECT_EQ(gameManager->topState()->GetName(), "DeathMenuState");
  EXPECT_FALSE(row->IsDrilling());
  SelectWallObstacle* wall = Wall(*row, 0);
  ASSERT_NE(wall, nullptr) << "the wall stays";
  EXPECT_FLOAT_EQ(wall->CurrentPower(), 15.f) << "entry and five ticks: six hit points";
  EXPECT_EQ(wall->PartCount(), 15);
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 0.f) << "a dead worm is not sent on";
}

TEST_F(DrillWallTest, AWormSteeringToTheNextWallMidwayDrillsThatOneAtItsOwnPower) {
  SelectWalls* row = Row({5, 5});
  SteerTo(-3.75f);
  const int hp = worm->WormHp();
  row->StartDrill(*contact);
  Run(0.05f);
  SteerTo(-1.25f);  // the next tick still hits the first wall, then the drill follows the worm
  // The first wall loses one unit at the start and one at 0.15 seconds, going from 5 to 3. The
  // second then takes five ticks, the last at about 0.9. Seven slabs burst in all, for seven hit
  // points.
  Run(1.2f);
  SelectWallObstacle* first = Wall(*row, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->CurrentPower(), 3.f);
  EXPECT_EQ(first->PartCount(), 3);
  EXPECT_EQ(row->Walls()[1].Get(), nullptr) << "drilled through";
  EXPECT_EQ(worm->WormHp(), hp - 7);
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), worm->MaxSpeed);
}

TEST_F(DrillWallTest, ANeighbourTouchedAfterTheDrillEndedIsDrilledTooAndTheWormRunsOn) {
  SelectWalls* row = Row({2, 2, 2, 2});
  SteerTo(-3.75f);
  row->StartDrill(*contact);
  Run(0.5f);
  ASSERT_FALSE(row->IsDrilling());
  ASSERT_FLOAT_EQ(movement->GetFollowSpeed(), worm->MaxSpeed);

  // Steering sideways inside the row brushes the next wall: that stops the worm, so it must be drilled.
  const int hp = worm->WormHp();
  SteerTo(-1.25f);
  SelectWallObstacle* neighbour = Wall(*row, 1);
  ASSERT_NE(neighbour, nullptr);
  auto* wallCollider = neighbour->GetGameObject().GetComponentInChildren<engine::BoxCollider>();
  ASSERT_NE(wallCollider, nullptr);
  ASSERT_TRUE(neighbour->GetGameObject().CompareTag(Tags::SelectWallObstacle));
  // The handler is called directly with the wall's collider, so the result does not hang on the
  // physics step noticing the moved contact.
  contact->OnTriggerEnter(*wallCollider);
  EXPECT_TRUE(row->IsDrilling());
  Run(0.5f);
  EXPECT_EQ(row->Walls()[1].Get(), nullptr) << "drilled through";
  // The second drill is charged like a new one: one hit point on entry and one for the first of
  // its two ticks.
  EXPECT_EQ(worm->WormHp(), hp - 2);
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), worm->MaxSpeed) << "running again";
}

TEST_F(DrillWallTest, BadRowDataIsReportedByNameAndNeverLeavesTheWormStuck) {
  struct Case {
    std::vector<int> powers;
    const char* error;
    float x;
  };
  // Each x picks a different dead end. The empty row has nothing to choose; at x = 10 the single
  // wall is out of reach and there is no second wall to fall back on; at x = -1.25 the contact
  // faces the second wall, whose power is 0.
  const Case cases[] = {
      {{}, "SelectWalls 'SelectWalls': ValuesLToR needs at least 2 walls, it has 0", 0.f},
      {{3}, "SelectWalls 'SelectWalls': ValuesLToR needs at least 2 walls, it has 1", 10.f},
      {{2, 0}, "SelectWalls 'SelectWalls': ValuesLToR[1] is 0; every wall needs a power of at least 1", -1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    log.Clear();
    SelectWalls* row = Row(c.powers, 80.f);  // out of the running worm's way
    // The error is expected as soon as Row returns, before the worm touches anything. Clearing the
    // log first keeps one case from passing on another's message.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << ::testing::PrintToString(log.Errors());
    SteerTo(c.x);
    row->StartDrill(*contact);
    Run(0.6f);
    EXPECT_FALSE(row->IsDrilling());
    EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), worm->MaxSpeed);
    world.DestroyImmediate(row->GetGameObject());
  }
}

TEST_F(DrillWallTest, ARunningWormStopsAtTheRowDrillsThroughAndTheRowSinksBehindIt) {
  SelectWalls* row = Row({1, 2, 3, 4}, 16.f);
  const engine::ObjectRef rowRef = &row->GetGameObject();
  // At x = 1 the second wall is 2.25 away. It would win by its lower index if it were within
  // reach, so this also limits how far the reach may extend.
  SteerTo(1.f);  // in front of the third wall
  const int hp = worm->WormHp();
  // No direct StartDrill here: the worm has to run into the row by itself. The loop gives it at
  // most 120 frames, or two seconds, and the assertion after it catches a worm that never arrives.
  for (int frame = 0; frame < 120 && !row->IsDrilling(); ++frame) Run(1.f / 60.f);
  ASSERT_TRUE(row->IsDrilling());
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 0.f);
  const float stoppedAt = root->GetTransform().Position().z;
  // The third wall has power 3, so its ticks at 0, 0.15 and 0.3 seconds are over and the worm has
  // had about 0.1 seconds to run on.
  Run(0.4f);
  EXPECT_EQ(worm->WormHp(), hp - 3);
  EXPECT_EQ(row->Walls()[2].Get(), nullptr);
  EXPECT_GT(root->GetTransform().Position().z, stoppedAt) << "running on";

  Run(0.8f);  // the head passes the exit trigger
  GameObject* exit = &row->GetTransform().Find("Exit Trigger")->GetGameObject();
  EXPECT_TRUE(exit->GetComponent<SelectWallsExitTrigger>()->IsSinking());
  Run(0.6f);
  EXPECT_FALSE(rowRef.IsAlive());
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// Drill rows, a rebuilt mine field and the effects they use, loaded and run by the real program: the loader
// checks the templates and segments first, then the rows spawn and the field rebuilds without complaint.
TEST(DrillAndMinesDataTest, TheDemoSceneLoadsAndRunsHeadless) {
  engine::testing::TempFolder folder;
  const fixtures::ProgramRun run = fixtures::RunProgram(
      folder, "--frames 30 --seed 3 --assets \"" + std::string(BURROW_SOURCE_DIR) + "/assets\" --scene DrillMinesDemo");
  // Both checks are needed, because a logged complaint need not change the exit status. The search
  // is case-sensitive and matches "error" anywhere in the output.
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace burrow::game
