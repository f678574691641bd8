#pragma once
// The shipped worm in a world of its own: what the body, the dust and the head do with the real template.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/spline/Spline.h"
#include "fixtures/GameServices.h"
#include "fixtures/ShippedAssets.h"
#include "game/flow/TrackManager.h"
#include "game/worm/MoveDustController.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game::testing_worm {

inline constexpr float kShippedDt = 1.f / 60.f;

// The worm template the base scene ships, standing at the start of a straight 400 m track, with the run tracker
// that crowds and floating labels look for.
class ShippedWormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::Seed(3);
    engine::Physics::ResetLayerCollisions();
    engine::GameObject& tracker = world.CreateObject("TrackManager");
    tracker.SetActive(false);
    track = tracker.AddComponent<TrackManager>();
    track->textPopupPrefab = engine::Resources::LoadTemplate("templates/TextPopup");
    tracker.SetActive(true);

    level = world.CreateObject("Level").AddComponent<engine::Spline>();
    level->SetPoints({engine::SplinePoint::FromPosition({0, 0, 0}), engine::SplinePoint::FromPosition({0, 0, 400})},
                     engine::Spline::Space::World);

    engine::TemplateRef shipped = engine::Resources::LoadTemplate("templates/Worm");
    ASSERT_TRUE(shipped);
    engine::GameObject* root = world.Instantiate(*shipped);
    ASSERT_NE(root, nullptr);
    worm = root->GetComponent<PlayerCharacterController>();
    ASSERT_NE(worm, nullptr);
    track->PlayerCharacterController = worm;
    worm->Initialize(level, 0.f, 0.f);
    body = worm->GetGameObject().GetTransform().Find(PlayerCharacterController::WormGOName)->GetGameObject()
               .GetComponent<engine::Spline>();
    ASSERT_NE(body, nullptr);
  }
  void TearDown() override { engine::Physics::ResetLayerCollisions(); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kShippedDt)); ++i) world.RunFrame(kShippedDt);
  }
  // Hit points set the way the game changes them: one swallow or one hit at a time.
  void ChangeHpTo(int hp) {
    while (worm->WormHp() < hp) worm->Grow(1);
    while (worm->WormHp() > hp) worm->Sacrifice(1);
  }
  float LocalZ(int point) const { return body->GetPoint(point, engine::Spline::Space::Local).position.z; }
  engine::GameObject& Dust() const {
    return worm->GetGameObject().GetComponentInChildren<MoveDustController>(true)->GetGameObject();
  }
  bool DustPuffs() const {
    const engine::GameObject& dust = Dust();
    if (!dust.ActiveInHierarchy()) return false;
    const auto* particles = dust.GetComponentInChildren<engine::ParticleSystem>();
    return particles && particles->IsEmitting();
  }

  const fixtures::ShippedAssets assets;
  fixtures::GameServices services;
  engine::World world;
  TrackManager* track = nullptr;
  engine::Spline* level = nullptr;
  PlayerCharacterController* worm = nullptr;
  engine::Spline* body = nullptr;
};

}  // namespace burrow::game::testing_worm
