// The shipped confetti as the opening chest places it: under the follow camera's rig, at the burst's place in
// the rig's frame, with the camera in its shipped finish view. What the player should see is a shower of small
// pieces of many colours over the chest, not a cloud pressed against the lens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "fixtures/FollowCameraRig.h"
#include "fixtures/ShippedAssets.h"
#include "fixtures/WindowSize.h"

namespace burrow::game {
namespace {

using engine::Vec3;

// Where the chest's opening puts the confetti in the rig's frame.
const Vec3 kConfettiLocalPosition{-25.f, -18.f, 19.f};
const Vec3 kConfettiLocalEuler{-90.f, 0.f, 0.f};
const Vec3 kConfettiLocalScale{6.f};

class ChestConfettiTest : public fixtures::WindowSizeTest {
 protected:
  const fixtures::ShippedAssets assets;
};

TEST_P(ChestConfettiTest, ABurstOfSmallPiecesInManyColoursShowersDownInsideTheFinishView) {
  const float width = Width();
  const float height = Height();
  engine::World world;
  const fixtures::FollowCameraRig rig = fixtures::FollowCameraRig::BuildInactive(world);
  rig.root->SetActive(true);
  rig.follow->StopFollow();
  engine::Transform& view = rig.camera->GetTransform();
  view.SetLocalPosition(rig.follow->_finishTargetOffset);  // the glide has ended by the time the chest opens
  view.SetLocalRotation(engine::Euler(rig.follow->_finishTargetRotation));

  engine::TemplateRef confettiTemplate = engine::Resources::LoadTemplate("templates/Effects/Confetti");
  ASSERT_TRUE(confettiTemplate);
  engine::GameObject* confetti = world.Instantiate(*confettiTemplate, &rig.root->GetTransform());
  ASSERT_NE(confetti, nullptr);
  confetti->GetTransform().SetLocalPosition(kConfettiLocalPosition);
  confetti->GetTransform().SetLocalEulerAngles(kConfettiLocalEuler);
  confetti->GetTransform().SetLocalScale(kConfettiLocalScale);
  const engine::ObjectRef effect = confetti;
  std::vector<engine::ParticleSystem*> systems;
  confetti->GetComponentsInChildren<engine::ParticleSystem>(systems, true);

  const float pixelsPerMetreAtOneMetre = height * 0.5f / std::tan(rig.camera->fieldOfView * engine::kDegToRad * 0.5f);
  int seen = 0;
  int inFrame = 0;
  float nearest = 1e9f;
  float largest = 0.f;  // on screen, as a share of the picture's height
  float highest = -1e9f;
  std::set<std::tuple<int, int, int>> colours;
  for (int frame = 1; frame <= 150; ++frame) {
    world.RunFrame(1.f / 60.f);
    if (frame % 6 != 0 || !effect.IsAlive()) continue;
    for (const engine::ParticleSystem* system : systems)
      for (const engine::Particle& p : system->Particles()) {
        const Vec3 screen = rig.camera->WorldToScreenPoint(p.position);
        ++seen;
        if (screen.z > 0.f && screen.x >= 0.f && screen.x <= width && screen.y >= 0.f && screen.y <= height) ++inFrame;
        nearest = std::min(nearest, glm::distance(p.position, view.Position()));
        if (screen.z > 0.f) largest = std::max(largest, p.size * pixelsPerMetreAtOneMetre / screen.z / height);
        highest = std::max(highest, p.position.y);
        colours.insert({static_cast<int>(p.color.r * 10.f), static_cast<int>(p.color.g * 10.f),
                        static_cast<int>(p.color.b * 10.f)});
      }
  }
  ASSERT_GT(seen, 500) << "a burst of many pieces";
  EXPECT_GE(inFrame, seen * 8 / 10) << "most of it in the picture";
  EXPECT_GT(nearest, 5.f) << "nothing flies into the lens";
  EXPECT_LT(largest, 0.02f) << "pieces, not a cloud";
  EXPECT_GT(highest, 3.f) << "it goes up above the chest before it falls";
  EXPECT_GE(colours.size(), 4u) << "many colours at once";

  for (int frame = 0; frame < 120; ++frame) world.RunFrame(1.f / 60.f);
  EXPECT_FALSE(effect.IsAlive()) << "the effect removes itself once the last piece has fallen";
}

INSTANTIATE_TEST_SUITE_P(Windows, ChestConfettiTest, fixtures::PortraitAndLandscape(), fixtures::WindowSizeName);

}  // namespace
}  // namespace burrow::game
