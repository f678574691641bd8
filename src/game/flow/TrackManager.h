#pragma once
// The run tracker: places the worm on the level's spline, starts and ends the run, measures its progress
// and creates the floating world labels.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {
class Transform;
}

namespace burrow::game {

class CoreGameState;
class LevelManager;
class PlayerCharacterController;
class SplineFollowCamera;
class SplineMovementController;

class TrackManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<TrackManager>& type);

  // The current world's tracker created last; null once that one is destroyed.
  static TrackManager* instance() { return engine::SceneSingleton<TrackManager>::Get(); }

  engine::Ref<LevelManager> ActiveLevelManager{};  // found by Reset
  engine::ObjectRef characterController{};         // kept for scene data; nothing reads it
  engine::Ref<game::PlayerCharacterController> PlayerCharacterController{};
  engine::Ref<SplineFollowCamera> mainCamera{};
  engine::TemplateRef textPopupPrefab = nullptr;           // carries a TextPopup and a WorldText
  bool IsVictory = false;                                  // cleared at every run start
  std::chrono::system_clock::time_point startLevelTime{};  // UTC, from the engine clock
  // Everyone moving on the level's spline: the worm's (added when first run) and each spawned unit's.
  std::vector<engine::Ref<SplineMovementController>> splineMovementControllers = {};
  engine::Ref<game::CoreGameState> CoreGameState{};

  // Registers as instance.
  void OnCreate() override;
  // Registers the worm's movement.
  void OnStart() override;
  void OnDestroy() override;

  // Finds the loaded level's LevelManager and stands the worm still at the start of its spline. A level
  // without a LevelManager or spline is logged and leaves the worm where it is.
  void Reset();
  // Steering on, speed upgrade applied, the worm running.
  void StartGame();
  // The worm stops interacting and the camera stops following.
  void CompleteGame();
  void StopMove();
  bool IsGameStarted() const { return _isGameStarted; }
  // Worm z over finish z, clamped to 0..1: levels start near z = 0 and finish at a positive z. The finish
  // is the first active behaviour whose registered type is named "Finish"; without one, or with a finish
  // at z <= 0, the progress reads 0.
  float GetTrackCompletionPercent();
  // A copy of textPopupPrefab at `position` (no rotation), under `parent` or at the top of the scene, its
  // local scale times scaleFactor; it animates and removes itself. Returns the copy.
  engine::GameObject* ShowFloatingText(const engine::Vec3& position, float scaleFactor, const std::string& text,
                                       const engine::Color& color, engine::Transform* parent = nullptr);

  static constexpr const char* kFinishTypeName = "Finish";
  static constexpr float kPlacesUpdateSeconds = 0.25f;

  // Adds a character's movement to splineMovementControllers. Once there are two runners, the places are
  // kept up to date every kPlacesUpdateSeconds (UpdatePlaces).
  void AddRunner(SplineMovementController* movement);
  // Ranks everyone on the level's spline by how far along it they are, the worm included, and shows each
  // unit its place ("1st", "2nd", ...) on its place label. Ties keep the order the runners were registered in.
  void UpdatePlaces();

 protected:
  bool _isMoving = false;  // nothing reads it
  bool _isGameStarted = false;

 private:
  engine::Behaviour* FindFinish() const;
  // True when a scan for the finish could find something the last one did not.
  bool FinishScanDue() const;

  engine::Sequence KeepPlacesUpdated();

  struct Runner {
    double along = 0.0;  // fraction of the spline
    size_t order = 0;    // registration order, for ties
    SplineMovementController* movement = nullptr;
  };

  engine::SequenceHandle updatePlaces{};
  std::vector<Runner> runners_ = {};  // reused by every ranking, so a steady frame allocates nothing
  engine::ComponentRefBase _finish{};
  // What the world looked like at the last scan that found no finish; unset after a scan found one.
  bool _finishMissing = false;
  size_t _finishMissingObjects = 0;
  uint64_t _finishMissingFrame = 0;
};

}  // namespace burrow::game
