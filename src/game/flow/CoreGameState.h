#pragma once
// The run itself: the in-run overlay (level, progress bar), the run's start and end, and the finish-zone prompt
// and speedometer needle.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/AState.h"

namespace burrow::engine {
class Button;
class Canvas;
class Label;
class Slider;
}  // namespace burrow::engine

namespace burrow::game {

class TrackManager;

// Leaving a level without finishing it (CancelGame, GoToNextLevel) reloads the base scene rather than
// switching state, so Exit does not run on those paths.
class CoreGameState : public AState {
 public:
  static void Describe(engine::TypeBuilder<CoreGameState>& type);

  static constexpr int kBaseSceneIndex = 0;
  static constexpr float kArrowEndStopZ = -0.8f;  // z of the needle's normalised world rotation at its end stop
  static constexpr float kArrowKickDegrees = 30.f;
  static constexpr float kArrowKickSeconds = 0.6f;
  static constexpr float kArrowReturnSeconds = 1.5f;

  engine::Ref<engine::Canvas> MainCanvas = {};
  engine::Ref<TrackManager> trackManager = {};
  engine::Ref<engine::Label> tapText = {};
  engine::Ref<engine::Button> tapButton = {};
  engine::ObjectRef speedometer = {};
  engine::ObjectRef arrow = {};
  engine::Ref<engine::Slider> LevelProgressSlider = {};
  engine::Ref<engine::Label> LevelText = {};

  // Shows the overlay, starts the run, counts it and reports "level_start".
  void Enter(AState* from) override;
  // Hides the overlay and ends the run.
  void Exit(AState* to) override;
  // Progress bar = how far the worm is towards the finish.
  void Tick() override;
  std::string GetName() const override { return "CoreGameState"; }

  void TriggerFinish();
  // Abandons the run: nothing stored changes.
  void CancelGame();
  // Raises both level numbers, then reloads the base scene.
  void GoToNextLevel();
  // Single load of build index 0: every loaded scene goes.
  void ReloadBaseScene();
  // Shows the speedometer, the tap prompt and the tap control; the prompt punches out and back every 1.2 s.
  void StartTapTextAnimation();
  // Hides them; the prompt stops where it is.
  void StopTapTextAnimation();
  // Turns the needle kArrowKickDegrees clockwise over kArrowKickSeconds (fixed step), then lets it fall back
  // over kArrowReturnSeconds. Presses add up; nothing happens at the end stop.
  void TriggerArrow();

 private:
  [[maybe_unused]] float maxArrowAngle = 270.f;  // degrees; nothing reads it
};

}  // namespace burrow::game
