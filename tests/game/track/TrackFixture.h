#pragma once
// A world with the run tracker pointing at a worm whose head is a bare object, the way the track's magnet
// sequences find the head, and the prop models read from the game's own assets folder.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "fixtures/ShippedAssets.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game::testing_track {

class TrackFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one frame is one fixed step

  void SetUp() override {
    head = &world.CreateObject("Head");
    head->GetTransform().SetPosition({0.f, 1.f, 10.f});
    // The worm's controller is never activated: the track only reads which object is its head.
    engine::GameObject& wormObject = world.CreateObject("Worm");
    wormObject.SetActive(false);
    auto* worm = wormObject.AddComponent<PlayerCharacterController>();
    worm->WormInterraction = head;
    engine::GameObject& tracker = world.CreateObject("TrackManager");
    tracker.SetActive(false);
    auto* track = tracker.AddComponent<TrackManager>();
    track->PlayerCharacterController = worm;
    tracker.SetActive(true);
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(kStep);
  }

  fixtures::ShippedAssets assets;
  engine::World world;
  engine::LogCapture log;
  engine::GameObject* head = nullptr;
};

}  // namespace burrow::game::testing_track
