/*
 * Loads the house template into the fixture's world and checks how it breaks. SetUp instantiates
 * the template and gathers its cells; SetHouseParts then swaps the intact model for those cells,
 * and MoveHousePart pulls a cell towards the worm's head until it is destroyed. Time moves on
 * through Steps, so the tests read position, scale and life between batches of steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/shared/Tags.h"
#include "game/track/DestructibleObstacle.h"
#include "game/track/TrackFixture.h"

namespace burrow::game {
namespace {

using engine::GameObject;
using engine::Vec3;

// The real house template: intact model, its trigger and the hidden cells.
class DestructibleObstacleTest : public testing_track::TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    engine::TemplateRef source = engine::Resources::LoadTemplate("templates/Track/House");
    ASSERT_NE(source, nullptr);
    GameObject* root = world.Instantiate(*source, Vec3(0.f, 0.f, 2.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
    ASSERT_NE(root, nullptr);
    house = root->GetComponent<DestructibleObstacle>();
    ASSERT_NE(house, nullptr);
    // The cells are gathered while their container is still hidden, by walking its direct
    // children, so the indices used in the tests follow child order.
    for (engine::Transform* cell : house->CellsContainer.Get()->GetTransform().Children())
      cells.push_back(&cell->GetGameObject());
  }
  DestructibleObstacle* house = nullptr;
  std::vector<GameObject*> cells;
};

TEST_F(DestructibleObstacleTest, TheTemplateShowsOnlyTheIntactHouseUntilItBreaksOnce) {
  ASSERT_GE(cells.size(), 15u) << "a house should be worth at least one growth step in parts";
  for (GameObject* cell : cells) EXPECT_TRUE(cell->CompareTag(Tags::DestructibleObstaclePart));
  engine::Collider* intact = house->Collider.Get();
  ASSERT_NE(intact, nullptr);
  EXPECT_TRUE(intact->GetGameObject().CompareTag(Tags::DestructibleObstacle));
  EXPECT_TRUE(intact->IsTrigger());
  EXPECT_FALSE(house->CellsContainer.Get()->ActiveInHierarchy());
  EXPECT_TRUE(house->MainModel.Get()->ActiveInHierarchy());

  house->SetHouseParts();
  // The repeated call must change nothing: the checks below expect the same broken house and an
  // empty error log.
  house->SetHouseParts();
  EXPECT_FALSE(intact->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(house->MainModel.Get()->ActiveInHierarchy());
  EXPECT_TRUE(house->CellsContainer.Get()->ActiveInHierarchy());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DestructibleObstacleTest, ATouchedCellIsPulledTowardsTheHeadShrinksAndGoesWhileTheRestStays) {
  house->SetHouseParts();
  GameObject& cell = *cells[0];
  const engine::ObjectRef ref = &cell;
  const Vec3 start = cell.GetTransform().Position();
  house->MoveHousePart(&cell);
  EXPECT_EQ(cell.GetTransform().Parent(), &house->CellsContainer.Get()->GetTransform()) << "not attached to the head";
  Steps(10);
  // Half way: the head moves off sideways and the cell aims at where it is now, not where it was.
  head->GetTransform().SetPosition({3.f, 1.f, 10.f});
  // With the ten steps above this makes 24, just before the pull ends: the cell is tiny but still
  // alive. Two more steps destroy it, so the reference `cell` must not be used after them.
  Steps(14);
  ASSERT_TRUE(ref.IsAlive());
  EXPECT_LT(glm::distance(cell.GetTransform().Position(), head->GetTransform().Position()), 0.3f);
  EXPECT_GT(glm::distance(cell.GetTransform().Position(), start), 5.f);
  EXPECT_NEAR(cell.GetTransform().LocalScale().x, 0.05f, 1e-3f);
  Steps(2);
  EXPECT_FALSE(ref.IsAlive());
  EXPECT_TRUE(house->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(cells[1]->ActiveInHierarchy());
}

TEST_F(DestructibleObstacleTest, ACellRemovedWhileBeingPulledEndsItsSequenceQuietly) {
  house->SetHouseParts();
  const engine::ObjectRef other = cells[3];
  house->MoveHousePart(cells[2]);
  house->MoveHousePart(cells[3]);
  Steps(3);
  world.DestroyImmediate(*cells[2]);
  // Thirty steps are more than the 26 after which the test above finds a pulled cell gone. The
  // zero count at the end therefore also covers the sequence whose cell was destroyed early.
  Steps(30);
  EXPECT_FALSE(other.IsAlive()) << "the other cell's sequence runs on";
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

}  // namespace
}  // namespace burrow::game
