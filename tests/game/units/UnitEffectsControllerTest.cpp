/*
 * Checks how UnitEffectsController puts effect templates on a unit and stops them again. The
 * fixture gives the controller a character with a head as the anchor, and each test attaches
 * copies built in code, then looks at the returned objects: whether their particles emit, whose
 * child they are and where they sit. No frame is run, so what is checked holds right after the
 * attach or detach call.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "fixtures/CodeTemplate.h"
#include "game/units/UnitEffectsController.h"

namespace burrow::game {
namespace {

using burrow::fixtures::CodeTemplate;

class UnitEffectsControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& character = world.CreateObject("character");
    head = &world.CreateObject("head", &character.GetTransform());
    effects = character.AddComponent<UnitEffectsController>();
    // With Parent set, effects go under the head; the last test leaves it unset and gets the
    // controller's own object instead.
    effects->Parent = head;
  }
  engine::TemplateRef Effect(const std::string& name) {
    return CodeTemplate::Make(name, [](engine::World&, engine::GameObject& root) {
      auto* particle = root.AddComponent<engine::ParticleSystem>();
      // A looping effect does not run out by itself, so IsEmitting() turning false means the
      // controller stopped it.
      particle->looping = true;
      particle->rateOverTime = 50.f;
    });
  }

  engine::World world;
  engine::GameObject* head = nullptr;
  UnitEffectsController* effects = nullptr;
};

TEST_F(UnitEffectsControllerTest, ReplacingStopsTheFirstEffectBeforeTheSecondAndKeepsBothUnderTheAnchor) {
  engine::GameObject* first = effects->AttachReplacableEffect(Effect("Drill"), {0, 0.25f, 0.25f}, {1, 1, 1});
  engine::GameObject* second = effects->AttachReplacableEffect(Effect("Drill"), {0, 0.25f, 0.25f}, {1, 1, 1});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->GetComponent<engine::ParticleSystem>()->IsEmitting());
  EXPECT_TRUE(second->GetComponent<engine::ParticleSystem>()->IsEmitting());
  // The stopped copy is still a child of the head: replacing ends its emission but does not remove
  // it on the spot.
  EXPECT_EQ(head->GetTransform().ChildCount(), 2);
  EXPECT_EQ(second->GetTransform().LocalPosition(), engine::Vec3(0, 0.25f, 0.25f));
}

TEST_F(UnitEffectsControllerTest, AutoDestructibleEffectsRunSideBySideAndDetachStopsOnlyTheNewest) {
  engine::GameObject* first = effects->AttachAutoDestructibleEffect(Effect("Spark"), {0, 0, 0}, {2, 2, 2});
  engine::GameObject* second = effects->AttachAutoDestructibleEffect(Effect("Spark"), {0, 0, 0}, {2, 2, 2});
  effects->DetachActiveEffect();
  EXPECT_TRUE(first->GetComponent<engine::ParticleSystem>()->IsEmitting());
  EXPECT_FALSE(second->GetComponent<engine::ParticleSystem>()->IsEmitting());
  EXPECT_EQ(second->GetTransform().LocalScale(), engine::Vec3(2, 2, 2));
}

TEST_F(UnitEffectsControllerTest, ATemplateWithoutParticlesIsReportedAndLeavesNoCurrentEffect) {
  engine::LogCapture log;
  // The copy is made and returned even though setting it up as a particle fails, so a non-null
  // result does not mean there is an active effect.
  engine::GameObject* copy =
      effects->AttachReplacableEffect(CodeTemplate::Make("Rock"), {5, 5, 5}, {3, 3, 3});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Failed to initialize gm 'Rock' as a particle"}));
  EXPECT_EQ(copy->GetTransform().LocalPosition(), engine::Vec3(0, 0, 0)) << "no placement applied";
  EXPECT_EQ(effects->ActiveParticle(), nullptr);
  effects->DetachActiveEffect();  // nothing to stop
}

TEST_F(UnitEffectsControllerTest, WithoutAnAnchorEffectsGoUnderTheControllersOwnObject) {
  engine::GameObject& other = world.CreateObject("plain");
  other.SetActive(false);
  auto* plain = other.AddComponent<UnitEffectsController>();
  other.SetActive(true);
  engine::GameObject* copy = plain->AttachReplacableEffect(Effect("Dust"), {}, {1, 1, 1});
  EXPECT_EQ(copy->GetTransform().Parent(), &other.GetTransform());
}

}  // namespace
}  // namespace burrow::game
