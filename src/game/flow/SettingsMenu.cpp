/*
 * Keeps the switches on the screen, the player record and the running sound, music and haptics in
 * step, and closes the screen towards the place it was opened from. OnStart moves the toggles to
 * the stored values; from then on a toggle's handler reads its position, stores it and applies it
 * to the engine. OpenOver notes the pause menu in openedFrom_, and GoToMainMenu goes by that
 * reference when it chooses where to return.
 */
#include "game/flow/SettingsMenu.h"

#include "engine/audio/Music.h"
#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/PauseMenu.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"

namespace burrow::game {

void SettingsMenu::Describe(engine::TypeBuilder<SettingsMenu>& type) {
  type.Field("vibrationToggle", &SettingsMenu::vibrationToggle, "object with the vibration Toggle");
  type.Field("soundToggle", &SettingsMenu::soundToggle, "object with the Sound Toggle");
  type.Field("musicToggle", &SettingsMenu::musicToggle, "object with the Music Toggle");
  type.Field("mainMenuCanvas", &SettingsMenu::mainMenuCanvas, "the menu screen, with MainMenuState on its object");
  type.Field("settingsCanvas", &SettingsMenu::settingsCanvas);
  type.Method("ToggleVibrations", &SettingsMenu::ToggleVibrations);
  type.Method("ToggleSound", &SettingsMenu::ToggleSound);
  type.Method("ToggleMusic", &SettingsMenu::ToggleMusic);
  type.Method("GoToMainMenu", &SettingsMenu::GoToMainMenu);
}

void SettingsMenu::OnStart() {
  // A stored value that differs from the toggle's position in the scene runs the handler, which
  // writes the same value back and applies it to the engine.
  if (engine::Toggle* toggle = VibrationToggle()) toggle->SetIsOn(PlayerData::Ensure().IsVibrationActive());
  if (engine::Toggle* toggle = ToggleOn(soundToggle)) toggle->SetIsOn(PlayerData::Ensure().IsSoundActive());
  if (engine::Toggle* toggle = ToggleOn(musicToggle)) toggle->SetIsOn(PlayerData::Ensure().IsMusicActive());
}

void SettingsMenu::ToggleVibrations() {
  engine::Toggle* toggle = VibrationToggle();
  if (!toggle) return;
  const bool on = toggle->IsOn();
  PlayerData::Ensure().SetIsVibrationActive(on);
  engine::Haptics::SetHapticsActive(on);
  Analytics::TrackVibrationToggle();
}

void SettingsMenu::ToggleSound() {
  engine::Toggle* toggle = ToggleOn(soundToggle);
  if (!toggle) return;
  PlayerData::Ensure().SetIsSoundActive(toggle->IsOn());
  engine::Sound::SetSoundActive(toggle->IsOn());
}

void SettingsMenu::ToggleMusic() {
  engine::Toggle* toggle = ToggleOn(musicToggle);
  if (!toggle) return;
  PlayerData::Ensure().SetIsMusicActive(toggle->IsOn());
  engine::Music::SetMusicActive(toggle->IsOn());
}

void SettingsMenu::GoToMainMenu() {
  if (PauseMenu* pause = openedFrom_.Get()) {
    // Cleared at once, because MainMenuState::GoToSettings opens the screen without touching this
    // reference; a leftover would send the next way back to the pause panel.
    openedFrom_ = {};
    if (engine::Canvas* settings = settingsCanvas.Get()) settings->GetGameObject().SetActive(false);
    pause->ShowPanel();
    return;
  }
  engine::Canvas* menu = mainMenuCanvas.Get();
  if (menu) {
    // Until this is cleared, MainMenuState::StartGame returns without starting a run, so a menu
    // shown again would ignore touches.
    if (auto* state = menu->GetGameObject().GetComponent<MainMenuState>()) state->isSettingsMenuActive = false;
  }
  if (engine::Canvas* settings = settingsCanvas.Get()) settings->GetGameObject().SetActive(false);
  if (menu) menu->GetGameObject().SetActive(true);
}

void SettingsMenu::OpenOver(PauseMenu& pauseMenu) {
  // An empty reference stands for the main menu, so this has to be set for the way back to find
  // the panel.
  openedFrom_ = &pauseMenu;
  if (engine::Canvas* settings = settingsCanvas.Get()) settings->GetGameObject().SetActive(true);
}

engine::Toggle* SettingsMenu::VibrationToggle() const { return ToggleOn(vibrationToggle); }

// Gives null both for an empty reference and for an object without a Toggle, so callers need only
// one test.
engine::Toggle* SettingsMenu::ToggleOn(const engine::ObjectRef& object) {
  engine::GameObject* carrier = object.Get();
  return carrier ? carrier->GetComponent<engine::Toggle>() : nullptr;
}

}  // namespace burrow::game
