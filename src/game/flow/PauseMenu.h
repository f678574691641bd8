#pragma once
// The pause menu: Esc in a run or on a menu screen, the pad's start button or the window losing focus stop the
// game under a panel of Resume, Settings, Restart level (only while a run is on) and Quit. While it is up the
// world is paused - game time stands still and only the user interface takes input (World::IsPaused).
//
// Lives on an object of its own that stays active, so the canvases' handlers and the pause command reach it
// while its panel is hidden.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Canvas;
}  // namespace burrow::engine

namespace burrow::game {

class CoreGameState;
class SettingsMenu;

class PauseMenu : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PauseMenu>& type);

  engine::Ref<engine::Canvas> pauseCanvas = {};
  engine::ObjectRef restartButton = {};  // shown only while a run is on
  engine::Ref<SettingsMenu> settingsMenu = {};
  engine::Ref<CoreGameState> coreGameState = {};

  bool IsPaused() const;
  // Pauses the world and shows the panel; nothing when already paused.
  void Pause();
  // Hides the panel and lets the world run again.
  void Resume();
  // Swaps the panel for the settings screen, whose way back returns here.
  void OpenSettings();
  // Shows the panel again (the settings screen coming back).
  void ShowPanel();
  // Abandons the run and loads the base scene afresh, at the menu of the same level.
  void RestartLevel();
  // Asks the program to end; the player record is written as it changes and the analytics go out at exit.
  void Quit();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool IsRunOn() const;

  uint64_t pauseSubscription_ = 0;
  bool pausedByMe_ = false;
};

}  // namespace burrow::game
