/*
 * Shows the death screen and sends two reports, one for the death on entry and one for the retry,
 * both with the stored level number, which neither step changes. TryAgain leaves through the
 * manager's SwitchState, so Exit hides the canvas on the way out.
 */
#include "game/flow/DeathMenuState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/SetObjectActive.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {

namespace {

float CurrentLevelValue() {
  return static_cast<float>(PlayerData::Ensure().CurrentLevel());
}

}  // namespace

void DeathMenuState::Describe(engine::TypeBuilder<DeathMenuState>& type) {
  type.Inherit<AState>();
  type.Field("deathCanvas", &DeathMenuState::deathCanvas, "the death screen");
  type.Method("TryAgain", &DeathMenuState::TryAgain);
}

void DeathMenuState::Enter(AState* /*from*/) {
  SetObjectActive(deathCanvas, true);
  Analytics::TrackValueEvent("Death", CurrentLevelValue());
  TrackManager* track = TrackManager::instance();
  // Either link may be empty, a scene without a track manager or a track without its worm; the
  // trails are then left alone.
  if (PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr)
    worm->StopTrailsEffect();
}

void DeathMenuState::Exit(AState* /*to*/) {
  SetObjectActive(deathCanvas, false);
}

void DeathMenuState::TryAgain() {
  Analytics::TrackValueEvent("TryAgainAfterDeath", CurrentLevelValue());
  if (GameManager* machine = manager.Get()) machine->SwitchState("MainMenuState");
}

}  // namespace burrow::game
