#include "game/flow/DeathMenuState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {

namespace {

float CurrentLevelValue() {
  PlayerData::Create();
  return static_cast<float>(PlayerData::Instance()->CurrentLevel());
}

}  // namespace

void DeathMenuState::Describe(engine::TypeBuilder<DeathMenuState>& type) {
  type.Inherit<AState>();
  type.Field("deathCanvas", &DeathMenuState::deathCanvas, "the death screen");
  type.Method("TryAgain", &DeathMenuState::TryAgain);
}

void DeathMenuState::Enter(AState* /*from*/) {
  if (engine::Canvas* canvas = deathCanvas.Get()) canvas->GetGameObject().SetActive(true);
  Analytics::TrackValueEvent("Death", CurrentLevelValue());
  TrackManager* track = TrackManager::instance();
  if (PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr)
    worm->StopTrailsEffect();
}

void DeathMenuState::Exit(AState* /*to*/) {
  if (engine::Canvas* canvas = deathCanvas.Get()) canvas->GetGameObject().SetActive(false);
}

void DeathMenuState::TryAgain() {
  Analytics::TrackValueEvent("TryAgainAfterDeath", CurrentLevelValue());
  if (GameManager* machine = manager.Get()) machine->SwitchState("MainMenuState");
}

}  // namespace burrow::game
