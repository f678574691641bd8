#pragma once
// A crowd of stickmen standing on the track: spawned around the spawner at creation, set running when the
// worm's head enters the start trigger, and pulled into the head one by one as the worm eats them. Five
// seconds after the first one is eaten the spawner goes, with whoever is still standing.
//
// Layout: a trigger collider tagged "CrowdStartMovingTrigger" on this object or below it; the crowd
// container somewhere below it too, so removing the spawner removes the crowd. Every copy of charGO is
// tagged "RunningChar" and carries a trigger collider on its root. Characters are placed at ground height and
// then lifted with the container, so a character template keeps its model and collider kContainerLift below
// its root to stand on the track.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::game {

class CrowdSpawner : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<CrowdSpawner>& type);

  float speed = 2.5f;          // world units per second; must be positive
  float moveZDistance = 5.f;   // signed length of one leg along world z
  int mobsAmount = 20;
  float ellipseWidth = 1.f;    // half-extent of the spawn area along x, at least 1
  float ellipseHeight = 3.f;   // half-extent along z, at least 1
  float minDistanceBetweenChars = 0.5f;
  bool isRunningToPlayer = false;        // turn to face the worm when starting
  bool isRunningFromSideToSide = false;  // back and forth for ever instead of one leg
  engine::TemplateRef charGO = nullptr;
  engine::ObjectRef crowd{};  // the container moved and turned as a whole
  float scale = 1.f;

  static constexpr float kContainerLift = 0.8f;
  static constexpr float kMagnetTime = 0.5f;
  static constexpr float kRemovalDelay = 5.f;

  void OnCreate() override;
  // Once the worm has met the crowd, says how many of it were swallowed (it is done when it goes).
  void OnDestroy() override;

  // The worm's head entered the start trigger; only the first call does anything.
  void StartMoving();
  // The worm's head touched `character` (any object, not only ours): it is pulled into the head and
  // destroyed, and the first such call schedules the spawner's removal. Repeats are not filtered here.
  void EatableCharacterHit(engine::ObjectRef character);
  // mobsAmount more characters, like creation but without lifting the container.
  void SpawnCrowd();

  bool IsMovementStarted() const { return isMovementStarted; }
  bool IsRemovalStarted() const { return removeCoroutine.IsValid(); }
  int SpawnedCharacters() const { return spawnedCharacters_; }
  // Characters of this crowd that went into the worm, whichever crowd the head had started last.
  int SwallowedCharacters() const { return swallowedCharacters_; }
  const std::vector<engine::Vec3>& SpawnPoints() const { return spawnPoints; }

  // Exposed for tests: the spawn-area rules read the spawner's current position.
  engine::Vec3 GetSpawnPoint();
  bool IsInEllipse(const engine::Vec3& point) const;
  bool IsNotIntersects(const engine::Vec3& point) const;

 private:
  engine::GameObject* SpawnChar();
  void UpdatePosition();
  void UpdateCrowdRotation();
  void StartCrowdMovement();
  void StartSpawnerRemoval();
  engine::Sequence RemoveCrowdSpawner();
  engine::Sequence StartMagnetToTarget(engine::ObjectRef character);

  bool isMovementStarted = false;
  engine::SequenceHandle removeCoroutine{};
  std::vector<engine::Vec3> spawnPoints = {};  // accepted points only, never cleared
  int maxNumAttempts = 5;
  int spawnedCharacters_ = 0;
  int swallowedCharacters_ = 0;
};

}  // namespace burrow::game
