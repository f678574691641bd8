/*
 * Runs the menu from the moment the state is entered until a touch hands over to the run. Enter
 * puts up the splash and calls LoadLevel, which picks a scene, requests it and has WaitForLevel
 * start a polling sequence. When that sequence ends, it calls ShowMenu and sets _isLevelLoaded,
 * and only then does Tick accept a touch. Both Enter and OnEnable lead to WaitForLevel, so
 * levelRequested_, _isLevelLoaded and levelWait_ together decide whether a wait is still due.
 */
#include "game/flow/MainMenuState.h"

#include <string>
#include <utility>

#include "engine/audio/Music.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/SetObjectActive.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/GameSounds.h"

namespace burrow::game {

namespace {

std::string LevelSceneName(int levelNumber) {
  return "Level" + std::to_string(levelNumber);
}

}  // namespace

void MainMenuState::Describe(engine::TypeBuilder<MainMenuState>& type) {
  type.Inherit<AState>();
  type.Field("mainCanvas", &MainMenuState::mainCanvas, "the menu screen; its object carries this state");
  type.Field("settingsCanvas", &MainMenuState::settingsCanvas);
  type.Field("splashCanvas", &MainMenuState::splashCanvas, "shown while the level loads");
  type.Field("tapToPlayText", &MainMenuState::tapToPlayText, "pulses while the menu is up");
  type.Field("swipeHandImage", &MainMenuState::swipeHandImage, "the swipe hint");
  type.Field("isSettingsMenuActive", &MainMenuState::isSettingsMenuActive);
  type.Field("levelText", &MainMenuState::levelText, "\"Level <CurrentLevel>\"");
  type.Field("onMenuShown", &MainMenuState::onMenuShown, "handlers called when the menu shows, e.g. the swipe hint");
  type.Method("StartGame", &MainMenuState::StartGame);
  type.Method("GoToSettings", &MainMenuState::GoToSettings);
  type.Method("StartSwipeHandAnimation", &MainMenuState::StartSwipeHandAnimation);
  type.Method("StopSwipeHandAnimation", &MainMenuState::StopSwipeHandAnimation);
}

void MainMenuState::OnEnable() {
  WaitForLevel();
}

void MainMenuState::Enter(AState* /*from*/) {
  engine::Music::Play(GameSounds::MenuMusic);
  // The menu's object comes up with the splash, but the menu itself stays hidden until the level is in.
  if (engine::Canvas* canvas = mainCanvas.Get()) {
    // The state sits on this object, and WaitForLevel starts nothing on an inactive one, so it has
    // to be active before LoadLevel runs. Hiding the menu is therefore left to the canvas's
    // drawing, not to the object.
    canvas->GetGameObject().SetActive(true);
    canvas->SetDrawEnabled(false);
  }
  SetObjectActive(splashCanvas, true);
  StartTextAnimation();
  const int level = PlayerData::Ensure().CurrentLevel();
  if (engine::Label* label = levelText.Get()) label->SetText("Level " + std::to_string(level));
  LoadLevel(level);
}

void MainMenuState::Exit(AState* /*to*/) {
  SetObjectActive(mainCanvas, false);
  // The hint loops without an end of its own, so leaving the menu has to kill it.
  StopSwipeHandAnimation();
}

void MainMenuState::Tick() {
  if (!_isLevelLoaded || engine::Input::TouchCount() == 0) return;
  const engine::Touch& touch = engine::Input::GetTouch(0);
  // Only a touch in its first phase counts: a finger already resting on the screen when the level
  // comes in does not start the run.
  if (touch.phase == engine::TouchPhase::Began && !IsPointerOverUserInterface()) StartGame();
}

void MainMenuState::LoadLevel(int levelNumber) {
  engine::World& world = GetWorld();
  // On a second entry the flag covers what the handle cannot: a request that found no scene leaves
  // the handle invalid, yet it still has to lead to a fresh base scene.
  if (_currentLevelScene.IsValid() || levelRequested_) {
    world.LoadScene(kBaseSceneIndex);
    return;
  }
  levelRequested_ = true;
  const int sceneCount = world.SceneCountInBuild();
  const int currentLevel = PlayerData::Ensure().CurrentLevel();
  // The base scene takes one place in the build, so with 12 scenes and levels numbered without
  // gaps the last one is Level11. Level 11 still loads by number, while level 12 meets 12 >= 12
  // and is drawn from 6 upwards. Only the local number changes, not the player's record.
  if (currentLevel >= sceneCount) {
    levelNumber = engine::Random::Range(kFirstRandomLevel, sceneCount);
    levelChoice_ = " (drawn at random for level " + std::to_string(currentLevel) + ")";
  }

  std::string sceneName = LevelSceneName(levelNumber);
  if (world.BuildIndexOf(sceneName) < 0) {
    // A damaged record or a short build must not leave the player on the splash: play the first level.
    const std::string fallback = LevelSceneName(kFallbackLevel);
    if (world.BuildIndexOf(fallback) < 0) {
      engine::Log::Error("Scene '" + sceneName + "' is not in the build list, nor is '" + fallback +
                         "'; the menu opens without a level");
      // With 0 seconds the sequence gives up after a single poll, since 0 - 0.1 is already below
      // 0. The menu thus opens by the same path as after a normal load.
      levelWaitSeconds_ = 0.f;
      WaitForLevel();
      return;
    }
    engine::Log::Error("Scene '" + sceneName + "' is not in the build list; loading '" + fallback + "' instead");
    sceneName = fallback;
    // Replaces a note about a random draw: if level 9 was drawn and has no scene, the log line
    // says only that the fallback stands in place of level 9.
    levelChoice_ = " (in place of level " + std::to_string(levelNumber) + ")";
  }
  levelSceneName_ = sceneName;
  _currentLevelScene = world.LoadSceneAdditive(sceneName);
  WaitForLevel();
}

// The handle and the action are taken by value because the coroutine keeps its own copies across
// each suspension; references could dangle by the time it resumes.
engine::Sequence MainMenuState::DoAfterSceneLoad(engine::SceneHandle scene, std::function<void()> action,
                                                 float timeout) {
  while (!scene.IsLoaded()) {
    co_await engine::WaitSeconds{kLoadPollInterval};
    timeout -= kLoadPollInterval;
    // A remainder of exactly 0 still polls once more. Running out of time ends the loop just as a
    // finished load does, so the code below runs in both cases.
    if (timeout < 0.f) break;
  }
  if (action) action();
  // Set after the action with no suspension in between, so Tick cannot accept a touch before the
  // menu has been shown.
  _isLevelLoaded = true;
}

void MainMenuState::StartGame() {
  // Needed although the settings screen hides the menu: the state is ticked even while its object
  // is inactive, so touches on the settings screen still get this far.
  if (isSettingsMenuActive) return;
  if (GameManager* machine = manager.Get()) machine->SwitchState("CoreGameState");
}

bool MainMenuState::IsPointerOverUserInterface() const {
  if (engine::Input::TouchCount() == 0) return false;
  return engine::Input::IsPointerOverUi(engine::Input::GetTouch(0).fingerId);
}

void MainMenuState::StartTextAnimation() {
  engine::Label* label = tapToPlayText.Get();
  if (!label) return;
  engine::Transform& text = label->GetTransform();
  // The target comes from the scale at the time of the call: a label at 0.8 pulses between 0.8 and
  // 0.88.
  engine::Tweens::Scale(text, text.LocalScale() * 1.1f, 1.f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void MainMenuState::StartSwipeHandAnimation() {
  engine::RectTransform* hand = swipeHandImage.Get();
  if (!hand) return;
  engine::Tweens::AnchorPosX(*hand, kSwipeHandX, 1.f)
      .SetEase(engine::Ease::InOutCubic)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void MainMenuState::StopSwipeHandAnimation() {
  engine::RectTransform* hand = swipeHandImage.Get();
  // Exit calls this whether or not the hint was ever started, hence the check for a running tween.
  if (hand && engine::Tweens::IsTweening(*hand)) engine::Tweens::Kill(*hand);
}

void MainMenuState::GoToSettings() {
  // Stays set until SettingsMenu::GoToMainMenu clears it on the way back.
  isSettingsMenuActive = true;
  SetObjectActive(mainCanvas, false);
  SetObjectActive(settingsCanvas, true);
}

void MainMenuState::WaitForLevel() {
  // Enter may run while the base scene is still being built (the state machine is enabled first) or while
  // this object is inactive; the wait then starts as soon as the object is active.
  if (!levelRequested_ || _isLevelLoaded || !GetGameObject().ActiveInHierarchy()) return;
  // The object can be enabled again during a wait; a second sequence would run ShowMenu, and with
  // it the onMenuShown handlers, twice.
  if (GetWorld().IsSequenceRunning(levelWait_)) return;
  levelWait_ = StartSequence(DoAfterSceneLoad(
      _currentLevelScene, [this] { ShowMenu(); }, levelWaitSeconds_));
}

// Also runs after a timeout, when the scene may not be in yet: the log line is then skipped, but
// the splash still goes and the menu opens. The handlers come last, so they find the menu drawn
// and the track reset.
void MainMenuState::ShowMenu() {
  // Bug reports quote the log: it names the level being played.
  if (_currentLevelScene.IsLoaded()) engine::Log::Info("Loaded level scene '" + levelSceneName_ + "'" + levelChoice_);
  SetObjectActive(splashCanvas, false);
  if (engine::Canvas* canvas = mainCanvas.Get()) canvas->SetDrawEnabled(true);
  if (TrackManager* track = TrackManager::instance()) track->Reset();
  engine::UiHandler::InvokeAll(*this, onMenuShown);
}

}  // namespace burrow::game
