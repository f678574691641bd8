#pragma once
// The settings screen opened from the main menu or the pause menu: the sound, music and vibration switches,
// the nickname and the way back to wherever it was opened from.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Canvas;
class Toggle;
}  // namespace burrow::engine

namespace burrow::game {

class PauseMenu;

class SettingsMenu : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SettingsMenu>& type);

  engine::ObjectRef vibrationToggle = {};         // carries the Toggle
  engine::ObjectRef soundToggle = {};             // carries the Toggle; empty: no Sound switch on this screen
  engine::ObjectRef musicToggle = {};             // carries the Toggle; empty: no Music switch on this screen
  engine::Ref<engine::Canvas> mainMenuCanvas = {};  // its object also carries MainMenuState
  engine::Ref<engine::Canvas> settingsCanvas = {};

  // The toggle's change handler: stores the switch, applies it to haptics and reports it.
  void ToggleVibrations();
  // The Sound and Music toggles' change handlers: store the switch at once and apply it.
  void ToggleSound();
  void ToggleMusic();
  // Closes the screen and lets touches start the run again; opened over the pause menu, it returns there
  // instead and leaves the main menu alone.
  void GoToMainMenu();
  // Opens the screen on behalf of the pause menu.
  void OpenOver(PauseMenu& pauseMenu);

  // Puts the toggles in the stored positions; a change fires their handlers as a click would.
  void OnStart() override;

 private:
  engine::Toggle* VibrationToggle() const;
  static engine::Toggle* ToggleOn(const engine::ObjectRef& object);

  engine::Ref<PauseMenu> openedFrom_ = {};
};

}  // namespace burrow::game
