/*
 * Stops the world behind a panel and lets it go again. While this object is enabled, the pause
 * command of the UI system lands in Pause, which halts the world, sets the restart button by the
 * state machine's top state and shows the panel. Resume and RestartLevel release the world,
 * whereas OpenSettings leaves it paused and relies on the settings screen to call ShowPanel on its
 * way back.
 */
#include "game/flow/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/SetObjectActive.h"
#include "game/flow/SettingsMenu.h"

namespace burrow::game {

void PauseMenu::Describe(engine::TypeBuilder<PauseMenu>& type) {
  type.Field("pauseCanvas", &PauseMenu::pauseCanvas, "the panel, hidden until the game pauses");
  type.Field("restartButton", &PauseMenu::restartButton, "shown only while a run is on");
  type.Field("settingsMenu", &PauseMenu::settingsMenu, "opened by the panel's Settings");
  type.Field("coreGameState", &PauseMenu::coreGameState, "the run, abandoned by Restart level");
  type.Method("Pause", &PauseMenu::Pause);
  type.Method("Resume", &PauseMenu::Resume);
  type.Method("OpenSettings", &PauseMenu::OpenSettings);
  type.Method("RestartLevel", &PauseMenu::RestartLevel);
  type.Method("Quit", &PauseMenu::Quit);
}

void PauseMenu::OnEnable() {
  pauseSubscription_ = engine::UiSystem::Of(GetWorld()).SubscribePause([this] { Pause(); });
}

void PauseMenu::OnDisable() {
  // Find can come back null, and then there is nothing left to unsubscribe from; the id is reset
  // either way.
  if (engine::UiSystem* ui = engine::UiSystem::Find(GetWorld())) ui->UnsubscribePause(pauseSubscription_);
  pauseSubscription_ = 0;
}

// pausedByMe_ keeps a menu that did not pause the world from ending a pause set elsewhere.
void PauseMenu::OnDestroy() {
  // Going with its scene must not leave the world standing still behind it.
  if (pausedByMe_) GetWorld().SetPaused(false);
}

bool PauseMenu::IsPaused() const { return GetWorld().IsPaused(); }

bool PauseMenu::IsRunOn() const {
  const GameManager* machine = GameManager::instance();
  const AState* top = machine ? machine->topState() : nullptr;
  // The name has to match the one MainMenuState::StartGame switches to. No machine or no top state
  // counts as no run.
  return top && top->GetName() == "CoreGameState";
}

void PauseMenu::Pause() {
  engine::World& world = GetWorld();
  // Also keeps the panel from appearing on top of the settings screen opened from it, as the world
  // is still paused then.
  if (world.IsPaused()) return;
  world.SetPaused(true);
  pausedByMe_ = true;
  engine::Log::Info("Game paused");
  SetObjectActive(restartButton, IsRunOn());
  ShowPanel();
}

void PauseMenu::ShowPanel() { SetObjectActive(pauseCanvas, true); }

void PauseMenu::Resume() {
  SetObjectActive(pauseCanvas, false);
  if (GetWorld().IsPaused()) engine::Log::Info("Game resumed");
  GetWorld().SetPaused(false);
  pausedByMe_ = false;
}

void PauseMenu::OpenSettings() {
  SettingsMenu* settings = settingsMenu.Get();
  if (!settings) return;
  SetObjectActive(pauseCanvas, false);
  settings->OpenOver(*this);
}

void PauseMenu::RestartLevel() {
  // Comes first, so the panel and the pause are gone even when no run is wired up to be cancelled.
  Resume();
  if (CoreGameState* run = coreGameState.Get()) run->CancelGame();
}

void PauseMenu::Quit() {
  engine::Log::Info("Quit from the pause menu");
  GetWorld().RequestQuit();
}

}  // namespace burrow::game
