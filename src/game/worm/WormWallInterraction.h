#pragma once
// The worm's wall-contact trigger (on the object tagged "PlayerWallsInterraction"): a drill wall makes the
// worm stop and drill; a lane barrier's entry limits the steering to the worm's lane, its exit lifts that.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/worm/WormInterraction.h"

namespace burrow::engine {
class Collider;
}

namespace burrow::game {

class PlayerCharacterController;

class WormWallInterraction : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<WormWallInterraction>& type);

  engine::Ref<game::PlayerCharacterController> playerCharacterController{};  // found among the parents

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Contacts act on `worm` instead of playerCharacterController from now on (tests, tools).
  void UseWorm(std::unique_ptr<WormContactActions> worm) { wormStandIn_ = std::move(worm); }

 private:
  WormContactActions* Worm();

  std::unique_ptr<WormContactActions> wormStandIn_{};
  PlayerWormActions playerWorm_{};
};

}  // namespace burrow::game
