/*
 * Enters the state machine, its screens, the track classes and the overlays into the shared type
 * registry, each under its class name, in a single call.
 */
#include "game/flow/FlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/TrackManager.h"
#include "game/flow/TextPopup.h"
#include "game/flow/SettingsMenu.h"
#include "game/flow/SemiStaticElementsManager.h"
#include "game/flow/PlayerNicknameManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/LevelManager.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/DeathMenuState.h"
#include "game/flow/FinishMenuState.h"
#include "game/flow/PauseMenu.h"

namespace burrow::game {

// AState is not in the list: its pure virtual methods rule out objects of that class itself.
void RegisterFlowTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<GameManager>("GameManager");
  registry.Register<MainMenuState>("MainMenuState");
  // GetName() of this class returns the same text, but the GameManager finds its states through
  // that method and its own table, not through this registry.
  registry.Register<CoreGameState>("CoreGameState");
  registry.Register<LevelManager>("LevelManager");
  registry.Register<TrackManager>("TrackManager");
  registry.Register<TextPopup>("TextPopup");
  registry.Register<SemiStaticElementsManager>("SemiStaticElementsManager");
  registry.Register<SettingsMenu>("SettingsMenu");
  registry.Register<PlayerNicknameManager>("PlayerNicknameManager");
  registry.Register<DeathMenuState>("DeathMenuState");
  registry.Register<FinishMenuState>("FinishMenuState");
  registry.Register<PauseMenu>("PauseMenu");
}

}  // namespace burrow::game
