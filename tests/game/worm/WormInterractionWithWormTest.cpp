#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/spline/SplineFollower.h"
#include "game/shared/Tags.h"
#include "game/worm/PlayerCharacterControllerFixture.h"
#include "game/worm/WormInterraction.h"

namespace burrow::game {
namespace {

// The head's contacts against the real worm controller rather than a stand-in.
class WormInterractionWithWormTest : public testing_worm::WormFixture {
 protected:
  void SetUp() override {
    WormFixture::SetUp();
    parameters->ParticleDeathWOScull = Effect("DeathWOScull");
    contacts = head->AddComponent<WormInterraction>();
    contacts->playerCharacterController = worm;
  }
  engine::Collider& Tagged(const char* tag) {
    engine::GameObject& object = world.CreateObject(tag);
    object.GetTransform().SetPosition({0.f, -50.f, 0.f});  // out of the head's reach: only the touches made here
    object.SetTag(tag);
    auto* box = object.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    return *box;
  }
  engine::LogCapture log;
  WormInterraction* contacts = nullptr;
};

TEST_F(WormInterractionWithWormTest, TwoMinesTakeSixHitPointsAndKillTheWorm) {
  contacts->OnTriggerEnter(Tagged(Tags::Mine));
  EXPECT_EQ(worm->WormHp(), 3);
  EXPECT_FALSE(worm->IsDead());
  contacts->OnTriggerEnter(Tagged(Tags::Mine));
  EXPECT_TRUE(worm->IsDead());
  EXPECT_EQ(gameManager->topState()->GetName(), "DeathMenuState");
}

TEST_F(WormInterractionWithWormTest, AWormUsedUpAtTheBlocksStopsWhereItIsAndLosesItsBody) {
  worm->Sacrifice(5);
  ASSERT_EQ(worm->WormHp(), 1);
  log.Clear();
  const engine::ObjectRef visible = body;
  contacts->OnTriggerEnter(Tagged(Tags::FinishBlock));
  EXPECT_FALSE(slide->IsInputEnabled());
  EXPECT_FALSE(root->GetComponent<engine::SplineFollower>()->Follow());
  EXPECT_EQ(CountObjectsNamed("DeathWOScull"), 1);
  // This fixture's state machine has no finish menu, so the switch shows up as the unknown-state line.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find the state named FinishMenuState"));
  Run(0.05f);
  EXPECT_FALSE(visible.IsAlive());
  EXPECT_EQ(worm->WormHp(), 1) << "used up, not killed";
}

}  // namespace
}  // namespace burrow::game
