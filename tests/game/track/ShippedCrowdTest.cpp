// The shipped crowd character against the shipped worm's head, in physics: a crowd placed as the levels place them
// is met by the worm at its smallest, its starting and its largest size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/shared/Tags.h"
#include "game/track/CrowdSpawner.h"
#include "game/worm/ShippedWormFixture.h"

namespace burrow::game {
namespace {

// Across the head's line, what the head's side meets the arms of a character standing this far off.
constexpr float kInTheWay = 0.8f;

// A crowd as the levels place them (Level 3's first), made from the shipped character, standing on the worm's way.
class ShippedCrowdTest : public testing_worm::ShippedWormFixture, public ::testing::WithParamInterface<int> {
 protected:
  CrowdSpawner* PlaceCrowd(float z) {
    engine::GameObject& root = world.CreateObject("Crowd");
    root.SetActive(false);
    root.GetTransform().SetPosition({0.f, 0.f, z});
    engine::GameObject& trigger = world.CreateObject("Start Trigger", &root.GetTransform());
    trigger.SetTag(Tags::CrowdStartMovingTrigger);
    trigger.GetTransform().SetLocalPosition({0.f, 1.f, -9.f});
    auto* box = trigger.AddComponent<engine::BoxCollider>();
    box->SetSize({8.f, 3.f, 0.5f});
    box->SetIsTrigger(true);
    container = &world.CreateObject("Crowd", &root.GetTransform());
    auto* spawner = root.AddComponent<CrowdSpawner>();
    spawner->speed = 2.5f;
    spawner->moveZDistance = -4.f;
    spawner->mobsAmount = 12;
    spawner->ellipseWidth = 1.2f;
    spawner->ellipseHeight = 2.5f;
    spawner->isRunningToPlayer = true;
    spawner->charGO = engine::Resources::LoadTemplate("templates/Units/RunningChar");
    spawner->crowd = container;
    root.SetActive(true);
    return spawner;
  }
  engine::GameObject* container = nullptr;
};

TEST_P(ShippedCrowdTest, TheCharactersStandOnTheTrackAndTheHeadSwallowsEveryOneInItsWay) {
  engine::LogCapture log;
  ChangeHpTo(GetParam());
  CrowdSpawner* spawner = PlaceCrowd(30.f);
  ASSERT_EQ(container->GetTransform().ChildCount(), 12);
  // Where each stands across the track, as the worm's head will meet it (the crowd turns about before running).
  std::vector<float> inTheWay;
  for (engine::Transform* character : container->GetTransform().Children()) {
    const engine::Transform* model = character->Find("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(model->Position().y, 0.f, 1e-4f) << "feet on the sand";
    const float x = character->Position().x;
    if (std::fabs(x) < kInTheWay) inTheWay.push_back(x);
  }
  ASSERT_FALSE(inTheWay.empty()) << "the seed puts some of the crowd in the worm's way";

  worm->StartMovement();
  Run(5.f);  // the head is through the crowd; the spawner goes five seconds after its first meal
  EXPECT_TRUE(spawner->IsMovementStarted());
  const int swallowed = spawner->SwallowedCharacters();
  EXPECT_GE(swallowed, static_cast<int>(inTheWay.size())) << inTheWay.size() << " stood within " << kInTheWay << " m of the head's line";
  const engine::Ref<CrowdSpawner> done = spawner;
  Run(5.f);
  EXPECT_FALSE(done.Get());
  EXPECT_TRUE(log.ContainsSubstring("Crowd 'Crowd' at 30 m: " + std::to_string(swallowed) + " of 12 characters swallowed"))
      << "the crowd reports when it is done";
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

INSTANTIATE_TEST_SUITE_P(WormSizes, ShippedCrowdTest, ::testing::Values(1, 6, 25),
                         [](const auto& info) { return "Hp" + std::to_string(info.param); });

}  // namespace
}  // namespace burrow::game
