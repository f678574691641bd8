/*
 * Settles the finish row, then shows one of two result texts with a sound and a level report to
 * match. Enter takes the outcome and the start time from the TrackManager; without one, the run
 * counts as not won and its time as 0. GoToTheNextLevel stops the tweens, raises the level in the
 * player record and reloads the scene, in that order.
 */
#include "game/flow/FinishMenuState.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/audio/Sound.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "game/finish/FinishManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"
#include "game/services/GameSounds.h"
#include "game/services/VibrationManager.h"

namespace burrow::game {

namespace {

constexpr int kCompletePercentage = 100;
constexpr int kReportedPoints = 0;

template <class T>
void SetObjectActive(const engine::Ref<T>& component, bool active) {
  T* c = component.Get();
  // OnDestroy calls this too, when the label's object may itself be going down; such an object is
  // left as it is.
  if (c && !c->GetGameObject().IsBeingDestroyed()) c->GetGameObject().SetActive(active);
}

}  // namespace

void FinishMenuState::Describe(engine::TypeBuilder<FinishMenuState>& type) {
  type.Inherit<AState>();
  type.Field("finishCanvas", &FinishMenuState::finishCanvas, "the finish screen")
      .Field("keepGoingText", &FinishMenuState::keepGoingText, "result text when the worm was used up in the row")
      .Field("victoryText", &FinishMenuState::victoryText, "result text when the worm reached the chest");
  type.Method("GoToTheNextLevel", &FinishMenuState::GoToTheNextLevel)
      .Method("PlayFinishAnimation", &FinishMenuState::PlayFinishAnimation);
}

void FinishMenuState::Enter(AState* /*from*/) {
  // Comes before the result is shown, so a completed row is already stored as the next upgrade
  // level however the player leaves this screen.
  if (FinishManager* finish = FinishManager::instance()) finish->TryUpdateUpgradeLevel();
  TrackManager* track = TrackManager::instance();
  const bool victory = track && track->IsVictory;
  SetObjectActive(victory ? victoryText : keepGoingText, true);
  SetObjectActive(finishCanvas, true);
  engine::Sound::Play(victory ? GameSounds::Victory : GameSounds::KeepGoing);
  if (VibrationManager* vibration = VibrationManager::instance())
    vibration->PlayVibration(VibrationManager::Vibration::Finish);
  // CurrentLevel is still the level just played, because the increment waits for GoToTheNextLevel.
  // The flag means a loss, hence the negated victory.
  Analytics::LevelCompleted(PlayerData::Ensure().CurrentLevel(), CompletionSeconds(), kCompletePercentage, !victory,
                            kReportedPoints);
}

void FinishMenuState::Exit(AState* /*to*/) {
  SetObjectActive(finishCanvas, false);
  if (engine::GameObject* confetti = _confettiParticle.Get()) GetWorld().Destroy(*confetti);
}

void FinishMenuState::OnDestroy() {
  // Exit hides only the canvas, so the result texts are switched off here.
  SetObjectActive(victoryText, false);
  SetObjectActive(keepGoingText, false);
}

void FinishMenuState::GoToTheNextLevel() {
  engine::Tweens::KillAll(false);
  PlayerData::Ensure().IncrementLevel();
  GetWorld().LoadScene(kBaseSceneIndex);
}

int FinishMenuState::CompletionSeconds() {
  // The whole run in seconds (75 s reports 75), not the seconds field of a minutes-and-seconds reading.
  TrackManager* track = TrackManager::instance();
  if (!track) return 0;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(engine::Clock::Now() - track->startLevelTime);
  // The cast above cuts fractions, so 75.9 s gives 75. A negative count becomes 0, and one beyond
  // int's range becomes its maximum instead of overflowing.
  const auto seconds = std::clamp<long long>(elapsed.count(), 0, std::numeric_limits<int>::max());
  return static_cast<int>(seconds);
}

}  // namespace burrow::game
