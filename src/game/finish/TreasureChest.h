#pragma once
// The prize behind the finish row: shakes while the worm runs up, opens with a burst when the prize is paid.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class TreasureChest : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<TreasureChest>& type);

  static constexpr float kShakeSeconds = 3.f;
  static constexpr float kShakeDegrees = 7.f;
  static constexpr int kShakeVibrato = 3;
  static constexpr float kShakeRandomness = 30.f;
  static constexpr engine::Vec3 kBurstLocalPosition{0.f, 2.5f, 0.f};
  static constexpr engine::Vec3 kLidOpenEuler{0.f, 0.f, -60.f};  // local
  static constexpr engine::Vec3 kLidOpenPosition{-0.08f, 0.25f, 0.f};  // local
  static constexpr float kLidTurnSeconds = 1.f;
  static constexpr float kLidMoveSeconds = 1.05f;

  engine::ObjectRef top = {};  // the lid

  // An endless rotation shake, fading out each pass, in the fixed step.
  void StartAnimating();
  // The shake stops where it is; the burst plays above the chest and the lid swings open.
  void OpenChest();
};

}  // namespace burrow::game
