#pragma once
// The screen between runs: loads the player's level next to the base scene, then waits for the first touch.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiHandler.h"
#include "game/flow/AState.h"

namespace burrow::engine {
class Canvas;
class Label;
class RectTransform;
}  // namespace burrow::engine

namespace burrow::game {

// Sits on the object of mainCanvas (the settings screen finds it there), so Exit and GoToSettings deactivate
// this very object; the state machine still ticks it while it is on top.
class MainMenuState : public AState {
 public:
  static void Describe(engine::TypeBuilder<MainMenuState>& type);

  static constexpr int kBaseSceneIndex = 0;
  static constexpr int kFirstRandomLevel = 6;       // past the last level scene, levels are drawn from here on
  static constexpr int kFallbackLevel = 1;          // played when the chosen level has no scene
  static constexpr float kLevelLoadTimeout = 3.f;   // seconds; the menu shows after about 3.1 s regardless
  static constexpr float kLoadPollInterval = 0.1f;  // seconds
  static constexpr float kSwipeHandX = 185.f;       // reference pixels

  engine::Ref<engine::Canvas> mainCanvas = {};
  engine::Ref<engine::Canvas> settingsCanvas = {};
  engine::Ref<engine::Canvas> splashCanvas = {};
  engine::Ref<engine::Label> tapToPlayText = {};
  engine::Ref<engine::RectTransform> swipeHandImage = {};
  bool isSettingsMenuActive = false;  // while set, touches do not start the run
  engine::Ref<engine::Label> levelText = {};
  // Called when the menu comes into view, once the level is in; the scene starts its hints here.
  std::vector<engine::UiHandler> onMenuShown = {};

  // Shows the splash with the menu hidden, then loads the level of CurrentLevel.
  void Enter(AState* from) override;
  void Exit(AState* to) override;
  // The first touch of the screen, in its first frame and off the controls, starts the run once the level is in.
  void Tick() override;
  std::string GetName() const override { return "MainMenuState"; }

  // Loads "Level<levelNumber>" additively; once CurrentLevel reaches the number of scenes in the build, a
  // random level from kFirstRandomLevel up to the last scene instead. A state that already asked for a level
  // reloads the base scene instead, which starts the game anew. A level with no scene in the build (0, a gap,
  // a build too short for the random draw) logs the scene's name and plays kFallbackLevel; the stored level
  // numbers stay as they are. With no fallback scene either, the menu opens without a level.
  void LoadLevel(int levelNumber);
  // Polls the scene every kLoadPollInterval until it is loaded or `timeout` (seconds, counted down in single
  // precision) falls below 0, then runs `action` (when given) and marks the level loaded.
  engine::Sequence DoAfterSceneLoad(engine::SceneHandle scene, std::function<void()> action, float timeout);
  // Switches to "CoreGameState" unless the settings screen is open.
  void StartGame();
  // False without a touch.
  bool IsPointerOverUserInterface() const;
  // Tap-to-play pulse: scale to 1.1x and back, 1 s each way, linear, for ever.
  void StartTextAnimation();
  // Swipe hint: anchored x to kSwipeHandX and back, 1 s each way, in-out cubic, for ever.
  void StartSwipeHandAnimation();
  // Kills the hint where it is.
  void StopSwipeHandAnimation();
  void GoToSettings();

  // Invalid until a level scene was asked for.
  const engine::SceneHandle& CurrentLevelScene() const { return _currentLevelScene; }
  bool IsLevelLoaded() const { return _isLevelLoaded; }

  // Starts the wait for a requested level that could not start while this object was inactive.
  void OnEnable() override;

 private:
  void WaitForLevel();
  void ShowMenu();

  bool _isLevelLoaded = false;
  engine::SceneHandle _currentLevelScene = {};
  // Set once a level was asked for, even one missing from the build, whose handle stays invalid.
  bool levelRequested_ = false;
  float levelWaitSeconds_ = kLevelLoadTimeout;  // 0 when no scene could be asked for: nothing to wait for
  engine::SequenceHandle levelWait_ = {};
  // The level scene asked for, and how it was chosen when not simply by the level number (" (drawn at random
  // for level 25)"), for the log line once it is in.
  std::string levelSceneName_ = {};
  std::string levelChoice_ = {};
};

}  // namespace burrow::game
