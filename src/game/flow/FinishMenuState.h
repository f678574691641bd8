#pragma once
// The screen after a finished level: moves the finish upgrade on when the row is complete, shows the result,
// reports the level and offers the next one.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/AState.h"

namespace burrow::engine {
class Canvas;
class Label;
}  // namespace burrow::engine

namespace burrow::game {

// Left only through GoToTheNextLevel, which reloads the base scene, so Exit runs only if something else
// switches away from it.
class FinishMenuState : public AState {
 public:
  static void Describe(engine::TypeBuilder<FinishMenuState>& type);

  static constexpr int kBaseSceneIndex = 0;

  engine::Ref<engine::Canvas> finishCanvas = {};
  engine::Ref<engine::Label> keepGoingText = {};  // shown when the worm was used up in the row
  engine::Ref<engine::Label> victoryText = {};    // shown when the worm reached the chest

  // Reports "level_finish" with 100 %, the run's total whole seconds, the loss flag and 0 points.
  void Enter(AState* from) override;
  void Exit(AState* to) override;
  void Tick() override {}
  std::string GetName() const override { return "FinishMenuState"; }
  void OnDestroy() override;

  // Coins still in flight are dropped with their tweens; both level numbers go up by one, then the base
  // scene reloads and starts the next level at its menu.
  void GoToTheNextLevel();
  void PlayFinishAnimation() {}

  // Whole seconds since the run started, never negative.
  static int CompletionSeconds();

 private:
  engine::ObjectRef _confettiParticle = {};  // destroyed when the screen is left; nothing assigns it yet
};

}  // namespace burrow::game
