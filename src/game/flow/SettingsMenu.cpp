#include "game/flow/SettingsMenu.h"

#include "engine/core/GameObject.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "game/flow/MainMenuState.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"

namespace burrow::game {

void SettingsMenu::Describe(engine::TypeBuilder<SettingsMenu>& type) {
  type.Field("vibrationToggle", &SettingsMenu::vibrationToggle, "object with the vibration Toggle");
  type.Field("mainMenuCanvas", &SettingsMenu::mainMenuCanvas, "the menu screen, with MainMenuState on its object");
  type.Field("settingsCanvas", &SettingsMenu::settingsCanvas);
  type.Method("ToggleVibrations", &SettingsMenu::ToggleVibrations);
  type.Method("GoToMainMenu", &SettingsMenu::GoToMainMenu);
}

void SettingsMenu::OnStart() {
  if (engine::Toggle* toggle = VibrationToggle()) toggle->SetIsOn(PlayerData::Ensure().IsVibrationActive());
}

void SettingsMenu::ToggleVibrations() {
  engine::Toggle* toggle = VibrationToggle();
  if (!toggle) return;
  const bool on = toggle->IsOn();
  PlayerData::Ensure().SetIsVibrationActive(on);
  engine::Haptics::SetHapticsActive(on);
  Analytics::TrackVibrationToggle();
}

void SettingsMenu::GoToMainMenu() {
  engine::Canvas* menu = mainMenuCanvas.Get();
  if (menu) {
    if (auto* state = menu->GetGameObject().GetComponent<MainMenuState>()) state->isSettingsMenuActive = false;
  }
  if (engine::Canvas* settings = settingsCanvas.Get()) settings->GetGameObject().SetActive(false);
  if (menu) menu->GetGameObject().SetActive(true);
}

engine::Toggle* SettingsMenu::VibrationToggle() const {
  engine::GameObject* object = vibrationToggle.Get();
  return object ? object->GetComponent<engine::Toggle>() : nullptr;
}

}  // namespace burrow::game
