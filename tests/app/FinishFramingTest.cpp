// The finish as the player sees it: Level 1 played headless by the autopilot on the shipped assets, and on every
// frame of the smash the worm's head and the next block still standing are projected through the game's camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/LevelValidator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "fixtures/ShippedAssets.h"
#include "fixtures/WindowSize.h"
#include "game/finish/DestructableFinishBlock.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SplineFollowCamera.h"

namespace burrow::app {
namespace {

using engine::Vec3;

// The block the worm meets next (the nearest one whose intact model still shows), at the point in front of the head.
const engine::GameObject* NextStandingBlock(engine::World& world) {
  engine::GameObject* next = nullptr;
  world.ForEachObject([&](engine::GameObject& object) {
    auto* block = object.GetComponent<game::DestructableFinishBlock>();
    engine::GameObject* model = block ? block->MainModel.Get() : nullptr;
    if (!model || !model->ActiveInHierarchy()) return;
    if (!next || model->GetTransform().Position().z < next->GetTransform().Position().z) next = model;
  });
  return next;
}

bool AnyBlockSmashed(engine::World& world) {
  bool smashed = false;
  world.ForEachObject([&](engine::GameObject& object) {
    if (auto* block = object.GetComponent<game::DestructableFinishBlock>(); block && block->IsActivated()) smashed = true;
  });
  return smashed;
}

class FinishFramingTest : public fixtures::WindowSizeTest {
 protected:
  const fixtures::ShippedAssets assets;
};

TEST_P(FinishFramingTest, TheWormAndTheNextBlockStayInTheMiddleOfThePictureWhileItSmashesTheRow) {
  const float width = Width();
  const float height = Height();
  int framesChecked = 0;
  std::string firstMiss;
  auto check = [&](const char* what, const engine::Camera& camera, const Vec3& point, int frame) {
    const Vec3 screen = camera.WorldToScreenPoint(point);
    const bool inside = screen.z > 0.f && screen.x >= 0.1f * width && screen.x <= 0.9f * width &&
                        screen.y >= 0.1f * height && screen.y <= 0.9f * height;
    if (!inside && firstMiss.empty())
      firstMiss = std::string(what) + " at (" + std::to_string(screen.x / width) + ", " +
                  std::to_string(screen.y / height) + ") of the picture, smash frame " + std::to_string(frame);
  };

  Options options;
  const PlayResult result = PlayLevel(options, 1, AutopilotSkill::Level::Expert, 2, [&](engine::World& world) {
    game::TrackManager* track = game::TrackManager::instance();
    game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
    game::SplineFollowCamera* rig = track ? track->mainCamera.Get() : nullptr;
    const engine::Camera* camera = rig ? rig->GetCamera() : nullptr;
    if (!worm || !worm->WormParentObject.Get() || !camera || !AnyBlockSmashed(world)) return;
    const engine::GameObject* block = NextStandingBlock(world);
    if (!block) return;  // the whole row is down: the prize takes over
    const Vec3 head = worm->GetSplinePointPosition(0);
    const engine::Transform& model = block->GetTransform();
    const float halfWidth = model.LossyScale().x * 0.5f;
    const Vec3 ahead(std::clamp(head.x, model.Position().x - halfWidth, model.Position().x + halfWidth),
                     model.Position().y, model.Position().z);
    check("the worm's head", *camera, head, framesChecked);
    check("the next block", *camera, ahead, framesChecked);
    ++framesChecked;
  });

  ASSERT_EQ(result.outcome, PlayResult::Outcome::Finished);
  EXPECT_GT(result.blocksSmashed, 1);
  EXPECT_GT(framesChecked, 10) << "the smash lasts longer than a few frames";
  EXPECT_EQ(firstMiss, "") << "out of the middle 80 %";
}

INSTANTIATE_TEST_SUITE_P(Windows, FinishFramingTest, fixtures::PortraitAndLandscape(), fixtures::WindowSizeName);

}  // namespace
}  // namespace burrow::app
