// The shipped worm's body, its dust and what a frame draws of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplinePositioner.h"
#include "game/shared/Tags.h"
#include "game/worm/ShippedWormFixture.h"
#include "game/worm/WormInterraction.h"

namespace burrow::game::testing_worm {
namespace {

using engine::Vec3;
using ShippedWormTest = ShippedWormFixture;

// Head, neck, middle and tail in that order along the body, and the curve through them never turning back, on
// every frame of the length tweens: shrinking to one hit point, growing past the size where the shape stops, and
// dropping back by mines.
TEST_F(ShippedWormTest, TheBodyRunsFromHeadToTailWithoutFoldingAtEveryHitPointFromOneUp) {
  std::vector<int> walk;
  for (int hp = 5; hp >= 1; --hp) walk.push_back(hp);
  for (int hp = 2; hp <= 25; ++hp) walk.push_back(hp);
  for (int hp = 22; hp >= 1; hp -= 3) walk.push_back(hp);  // mines: 25, 22 ... 4, 1
  for (int hp : {3, 2, 6}) walk.push_back(hp);
  for (int hp : walk) {
    ChangeHpTo(hp);
    for (int frame = 0; frame < 20; ++frame) {
      world.RunFrame(kShippedDt);
      ASSERT_GT(LocalZ(0), LocalZ(1)) << "the neck passed the head at " << hp << " hit points";
      ASSERT_GT(LocalZ(1), LocalZ(2)) << "the middle passed the neck at " << hp << " hit points";
      ASSERT_GT(LocalZ(2), LocalZ(3)) << "the tail passed the middle at " << hp << " hit points";
      float previous = body->Evaluate(0.0).position.z;
      for (int i = 1; i <= 40; ++i) {
        const float z = body->Evaluate(i / 40.0).position.z;
        ASSERT_LT(z, previous) << "the body turns back on itself at " << hp << " hit points, " << i << "/40 along";
        previous = z;
      }
    }
  }
  EXPECT_EQ(worm->WormHp(), 6);
}

// The length tweens run after the late updates; the body and the tail tip a frame draws must still be where the
// points are in that frame.
TEST_F(ShippedWormTest, WhileTheBodyGrowsEachFrameDrawsItFromThatFramesPoints) {
  auto* renderer = body->GetGameObject().GetComponent<engine::MeshRenderer>();
  engine::SplinePositioner* tail = worm->WormTailPositioner.Get();
  ASSERT_TRUE(renderer && tail);
  worm->StartMovement();
  Run(0.2f);
  worm->Grow(3);
  for (int frame = 0; frame < 15; ++frame) {
    world.RunFrame(kShippedDt);
    float farthestBack = 0.f;
    for (const Vec3& p : renderer->DrawMesh()->positions) farthestBack = std::min(farthestBack, p.z);
    EXPECT_NEAR(farthestBack, LocalZ(3), 1e-3f) << "the drawn body ends at the tail, frame " << frame;
    const Vec3 tailPoint = body->Evaluate(1.0).position;
    EXPECT_NEAR(glm::distance(tail->GetTransform().Position(), tailPoint), 0.f, 1e-3f) << "frame " << frame;
  }
}

TEST_F(ShippedWormTest, TheDustStopsWhenTheWormDies) {
  worm->StartMovement();
  Run(0.5f);
  ASSERT_TRUE(DustPuffs());
  worm->Sacrifice(6);
  Run(0.5f);
  ASSERT_TRUE(worm->IsDead());
  EXPECT_FALSE(DustPuffs());
}

TEST_F(ShippedWormTest, TheDustStopsWhenTheWormIsUsedUpAtTheBlocks) {
  worm->StartMovement();
  Run(0.5f);
  ChangeHpTo(1);
  engine::GameObject& block = world.CreateObject("Block");
  block.SetTag(Tags::FinishBlock);
  auto* box = block.AddComponent<engine::BoxCollider>();
  worm->WormInterraction.Get()->GetComponent<WormInterraction>()->OnTriggerEnter(*box);
  Run(0.5f);
  EXPECT_FALSE(worm->WormParentObject.Get()) << "used up";
  EXPECT_FALSE(DustPuffs());
}

}  // namespace
}  // namespace burrow::game::testing_worm
