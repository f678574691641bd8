/*
 * Runs one attempt at a level: it stands the worm on the spline, switches steering and movement
 * on, measures progress towards the finish and keeps the runners ranked. Reset needs a loaded
 * LevelManager and belongs before StartGame, which places nothing itself. Runners arrive through
 * AddRunner, and the second one starts an endless sequence that ranks them again and again. The
 * worm, the camera and the runners are looked up through their Refs at each use, so a missing one
 * just skips its step.
 */
#include "game/flow/TrackManager.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/spline/Spline.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TextPopup.h"
#include "game/units/StickmanTextController.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineFollowCamera.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {

void TrackManager::Describe(engine::TypeBuilder<TrackManager>& type) {
  type.Field("ActiveLevelManager", &TrackManager::ActiveLevelManager, "found by Reset")
      .Field("characterController", &TrackManager::characterController, "unused")
      .Field("PlayerCharacterController", &TrackManager::PlayerCharacterController, "the worm")
      .Field("mainCamera", &TrackManager::mainCamera, "the follow camera rig")
      .Field("textPopupPrefab", &TrackManager::textPopupPrefab, "floating label template with a TextPopup")
      .Field("IsVictory", &TrackManager::IsVictory)
      .Field("CoreGameState", &TrackManager::CoreGameState, "the in-run state; the finish starts its tap prompt");
  type.Method("Reset", &TrackManager::Reset)
      .Method("StartGame", &TrackManager::StartGame)
      .Method("CompleteGame", &TrackManager::CompleteGame)
      .Method("StopMove", &TrackManager::StopMove);
}

void TrackManager::OnCreate() {
  engine::SceneSingleton<TrackManager>::Set(*this);
  // The list starts empty here, so a runner added before OnCreate would be lost.
  splineMovementControllers.clear();
}

void TrackManager::OnStart() {
  game::PlayerCharacterController* worm = PlayerCharacterController.Get();
  if (SplineMovementController* movement = worm ? worm->GetSplineMovementController() : nullptr) AddRunner(movement);
}

void TrackManager::AddRunner(SplineMovementController* movement) {
  // Adds without looking for duplicates: a movement registered twice would take two places. The
  // position in this list is also the tie-break in UpdatePlaces, so entries must not be reordered.
  splineMovementControllers.emplace_back(movement);
  // A worm alone has nobody to be ranked against.
  if (splineMovementControllers.size() >= 2 && !GetWorld().IsSequenceRunning(updatePlaces))
    updatePlaces = StartSequence(KeepPlacesUpdated());
}

void TrackManager::OnDestroy() {
  engine::SceneSingleton<TrackManager>::Clear(*this);
}

void TrackManager::Reset() {
  ActiveLevelManager = GetWorld().FindObjectOfType<LevelManager>();
  LevelManager* level = ActiveLevelManager.Get();
  if (!level) {
    engine::Log::Error("TrackManager '" + GetGameObject().Name() +
                       "': no LevelManager in the loaded scenes; the worm stays where it is");
    return;
  }
  engine::Spline* spline = level->LevelSpline.Get();
  if (!spline) {
    engine::Log::Error("LevelManager '" + level->GetGameObject().Name() +
                       "': LevelSpline refers to no spline; the worm stays where it is");
    return;
  }
  if (game::PlayerCharacterController* worm = PlayerCharacterController.Get())
    worm->Initialize(spline, 0.f, 0.f, std::nullopt);
}

void TrackManager::StartGame() {
  IsVictory = false;
  _isMoving = true;
  if (game::PlayerCharacterController* worm = PlayerCharacterController.Get()) {
    if (SlideRotateMovement* steering = worm->slideRotateMovement.Get()) steering->ActivateInput();
    worm->ApplyUpgradeMultipliers();
    worm->StartMovement();
  }
  startLevelTime = engine::Clock::Now();
  _isGameStarted = true;
}

void TrackManager::CompleteGame() {
  if (game::PlayerCharacterController* worm = PlayerCharacterController.Get()) worm->SetInterractionsEnabled(false);
  if (SplineFollowCamera* camera = mainCamera.Get()) camera->StopFollow();
  _isGameStarted = false;
}

void TrackManager::StopMove() {
  _isMoving = false;
  _isGameStarted = false;
}

// Keeps the finish once found and scans again only when that reference is empty and FinishScanDue
// agrees. A worm at z 30 with the finish at z 120 gives 0.25.
float TrackManager::GetTrackCompletionPercent() {
  engine::Behaviour* finish = _finish.GetBase();
  if (!finish && FinishScanDue()) {
    finish = FindFinish();
    _finish = engine::ComponentRefBase(finish);
    const engine::World& world = GetWorld();
    // A failed scan is noted with its object count and frame for FinishScanDue to compare; a
    // successful one clears the flag, so losing the finish allows a new scan at once.
    _finishMissing = finish == nullptr;
    _finishMissingObjects = world.LiveObjectCount();
    _finishMissingFrame = world.FrameCount();
  }
  game::PlayerCharacterController* worm = PlayerCharacterController.Get();
  if (!finish || !worm) return 0.f;
  float finishZ = finish->GetTransform().Position().z;
  // A finish at or behind the origin would divide by zero or flip the bar.
  if (finishZ <= 0.f) return 0.f;
  return engine::Clamp01(worm->GetTransform().Position().z / finishZ);
}

void TrackManager::UpdatePlaces() {
  runners_.clear();
  // Runners that are gone yield null and are skipped, but i still counts them, so the tie order of
  // the others does not shift.
  for (size_t i = 0; i < splineMovementControllers.size(); ++i)
    if (SplineMovementController* movement = splineMovementControllers[i].Get())
      runners_.push_back({movement->GetCurrentSplinePosition(), i, movement});
  std::sort(runners_.begin(), runners_.end(), [](const Runner& a, const Runner& b) {
    // std::sort is not stable, so the registration index settles equal positions: 0.5, 0.7 and 0.5
    // get places 2, 1 and 3.
    return a.along != b.along ? a.along > b.along : a.order < b.order;
  });
  for (size_t place = 0; place < runners_.size(); ++place) {
    CoreCharacterController* character = runners_[place].movement->GetCoreCharacterController();
    // A runner without labels still uses up its place: if it leads, the next one shows 2.
    StickmanTextController* labels = character ? character->GetStickmanTextController() : nullptr;
    if (labels) labels->SetPlaceText(static_cast<int>(place) + 1);
  }
}

engine::Sequence TrackManager::KeepPlacesUpdated() {
  while (true) {
    UpdatePlaces();
    co_await engine::WaitSeconds{kPlacesUpdateSeconds};
  }
}

engine::GameObject* TrackManager::ShowFloatingText(const engine::Vec3& position, float scaleFactor,
                                                   const std::string& text, const engine::Color& color,
                                                   engine::Transform* parent) {
  if (!textPopupPrefab) return nullptr;
  engine::GameObject* copy =
      GetWorld().Instantiate(*textPopupPrefab, position, engine::Quat(1.f, 0.f, 0.f, 0.f), parent);
  if (!copy) return nullptr;
  engine::Transform& transform = copy->GetTransform();
  // Comes before Show because the popup's rise is measured in local y scale: a template scale of 2
  // with factor 1.5 gives 3, and an AnimOffset of 0.25 then means a rise of 0.75.
  transform.SetLocalScale(transform.LocalScale() * scaleFactor);
  if (TextPopup* popup = copy->GetComponent<TextPopup>()) popup->Show(text, color);
  // The popup destroys this object when its rise ends, so callers must not hold on to the raw
  // pointer.
  return copy;
}

// The run state asks every frame, and a level may have no finish at all: scanning every object for it each
// time is wasted work. A finish that went away, or a change in the number of objects since the last scan,
// calls for a new one at once; anything else (an object woken, a component added, one object replacing
// another) is caught by the re-check every kFinishRecheckFrames frames.
bool TrackManager::FinishScanDue() const {
  constexpr uint64_t kFinishRecheckFrames = 30;
  // The flag is also false before the first scan, so the first call goes straight to scanning.
  if (!_finishMissing) return true;
  const engine::World& world = GetWorld();
  // After a failed scan at frame 100 with 50 objects, the next is due at frame 130, or earlier
  // once the count is not 50.
  return world.LiveObjectCount() != _finishMissingObjects ||
         world.FrameCount() - _finishMissingFrame >= kFinishRecheckFrames;
}

engine::Behaviour* TrackManager::FindFinish() const {
  // Found by its registered type name, so the tracker does not depend on the finish zone's code.
  engine::Behaviour* found = nullptr;
  GetWorld().ForEachObject([&found](engine::GameObject& object) {
    // The return after a match leaves only this lambda, not the walk over the objects; the found
    // check then skips the rest and keeps the first match.
    if (found || !object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    for (const auto& component : object.Components()) {
      const engine::TypeInfo* type = component->Type();
      if (type && type->Name() == kFinishTypeName) {
        found = component.get();
        return;
      }
    }
  });
  return found;
}

}  // namespace burrow::game
