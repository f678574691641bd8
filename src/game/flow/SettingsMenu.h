#pragma once
// The settings screen opened from the main menu: the vibration switch and the way back.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Canvas;
class Toggle;
}  // namespace burrow::engine

namespace burrow::game {

class SettingsMenu : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SettingsMenu>& type);

  engine::ObjectRef vibrationToggle = {};         // carries the Toggle
  engine::Ref<engine::Canvas> mainMenuCanvas = {};  // its object also carries MainMenuState
  engine::Ref<engine::Canvas> settingsCanvas = {};

  // The toggle's change handler: stores the switch, applies it to haptics and reports it.
  void ToggleVibrations();
  // Closes the screen and lets touches start the run again.
  void GoToMainMenu();

  // Puts the toggle in the stored position; a change fires its handlers as a click would.
  void OnStart() override;

 private:
  engine::Toggle* VibrationToggle() const;
};

}  // namespace burrow::game
