/*
 * Drives one run of a level: Enter starts the track and counts the attempt, Tick copies the
 * track's completion to the progress bar, and Exit completes the track. The track, slider and
 * labels are references that may be empty, so each use checks first and skips only its own part.
 * The finish zone adds a tap prompt, switched by a start and stop pair, and a speedometer needle
 * that each press kicks.
 */
#include "game/flow/CoreGameState.h"

#include "engine/audio/Music.h"
#include "engine/core/GameObject.h"
#include "engine/core/Maths.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameManager.h"
#include "game/flow/SetObjectActive.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/Analytics.h"
#include "game/services/GameSounds.h"

namespace burrow::game {

namespace {

constexpr float kTapPunch = 0.2f;
constexpr float kTapPunchSeconds = 1.2f;

}  // namespace

void CoreGameState::Describe(engine::TypeBuilder<CoreGameState>& type) {
  type.Inherit<AState>();
  type.Field("MainCanvas", &CoreGameState::MainCanvas, "the in-run overlay");
  type.Field("trackManager", &CoreGameState::trackManager);
  type.Field("tapText", &CoreGameState::tapText, "finish-zone tap prompt");
  type.Field("tapButton", &CoreGameState::tapButton, "finish-zone full-screen tap control");
  type.Field("speedometer", &CoreGameState::speedometer);
  type.Field("arrow", &CoreGameState::arrow, "the speedometer's needle");
  type.Field("LevelProgressSlider", &CoreGameState::LevelProgressSlider, "0..1 towards the finish");
  type.Field("LevelText", &CoreGameState::LevelText, "CurrentDisplayedLevel");
  type.Method("TriggerFinish", &CoreGameState::TriggerFinish);
  type.Method("CancelGame", &CoreGameState::CancelGame);
  type.Method("GoToNextLevel", &CoreGameState::GoToNextLevel);
  type.Method("TriggerArrow", &CoreGameState::TriggerArrow);
  type.Method("StartTapTextAnimation", &CoreGameState::StartTapTextAnimation);
  type.Method("StopTapTextAnimation", &CoreGameState::StopTapTextAnimation);
}

void CoreGameState::Enter(AState* /*from*/) {
  engine::Music::Play(GameSounds::RunMusic);
  SetObjectActive(MainCanvas, true);
  if (TrackManager* track = trackManager.Get()) track->StartGame();
  PlayerData& record = PlayerData::Ensure();
  record.IncrementLevelsCount();
  if (engine::Label* label = LevelText.Get()) label->SetText(std::to_string(record.CurrentDisplayedLevel()));
  // The report carries CurrentLevel, not the displayed number on the label. The death and finish
  // screens report CurrentLevel too, so the events of one run agree.
  Analytics::LevelStarted(record.CurrentLevel());
}

void CoreGameState::Exit(AState* /*to*/) {
  SetObjectActive(MainCanvas, false);
  if (TrackManager* track = trackManager.Get()) track->CompleteGame();
}

void CoreGameState::Tick() {
  engine::Slider* slider = LevelProgressSlider.Get();
  TrackManager* track = trackManager.Get();
  if (slider && track) slider->SetValue(track->GetTrackCompletionPercent());
}

void CoreGameState::TriggerFinish() {
  // SwitchState calls Exit here before it enters the finish screen, so CompleteGame has already
  // run when that screen reads the run's result.
  if (GameManager* machine = GameManager::instance()) machine->SwitchState("FinishMenuState");
}

void CoreGameState::CancelGame() {
  ReloadBaseScene();
}

void CoreGameState::GoToNextLevel() {
  // Raised before the reload, because the record outlives the scene and the freshly loaded one has
  // to find the new level in it.
  PlayerData::Ensure().IncrementLevel();
  ReloadBaseScene();
}

void CoreGameState::ReloadBaseScene() {
  GetWorld().LoadScene(kBaseSceneIndex);
}

void CoreGameState::StartTapTextAnimation() {
  SetObjectActive(speedometer, true);
  SetObjectActive(tapText, true);
  SetObjectActive(tapButton, true);
  // Vibrato 0: one swing out by the punch and back per cycle.
  if (engine::Label* label = tapText.Get())
    engine::Tweens::PunchScale(label->GetTransform(), engine::Vec3(kTapPunch), kTapPunchSeconds, 0, 1.f)
        .SetLoops(-1, engine::LoopType::Restart);
}

void CoreGameState::StopTapTextAnimation() {
  SetObjectActive(speedometer, false);
  SetObjectActive(tapText, false);
  SetObjectActive(tapButton, false);
  // The punch loops with -1 and never completes by itself, so it is killed through the same
  // transform it was started on.
  if (engine::Label* label = tapText.Get()) engine::Tweens::Kill(label->GetTransform());
}

void CoreGameState::TriggerArrow() {
  engine::Transform* needle = arrow.GetTransform();
  if (!needle) return;
  // For a pure turn about z, the quaternion's z is the sine of half the angle, so -0.8 lies near
  // -106 degrees. A needle at -90 reads about -0.71 and still takes a kick; at -120 it reads about
  // -0.87 and the press is ignored.
  if (glm::normalize(needle->Rotation()).z < kArrowEndStopZ) return;
  // The callback runs 0.6 s later, when the needle may be gone with its scene, so it keeps this
  // reference and looks the transform up again.
  engine::ObjectRef target = arrow;
  // Blendable turns add to one another instead of replacing the running one: two quick presses aim
  // 60 degrees away, and each later gives back its own 30.
  engine::Tweens::BlendableRotateBy(*needle, engine::Vec3(0.f, 0.f, -kArrowKickDegrees), kArrowKickSeconds)
      .SetPhase(engine::TweenPhase::Fixed)
      .OnComplete([target] {
        if (engine::Transform* t = target.GetTransform())
          engine::Tweens::BlendableRotateBy(*t, engine::Vec3(0.f, 0.f, kArrowKickDegrees), kArrowReturnSeconds);
      });
}

}  // namespace burrow::game
