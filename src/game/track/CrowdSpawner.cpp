/*
 * Fills an area around the spawner with characters, runs them as one body and draws eaten ones
 * into the worm's head. Creation spawns them under the `crowd` container and then lifts it; the
 * turn and run tweens act on that container, not on single characters. StartMoving begins the run
 * once, guarded by isMovementStarted. EatableCharacterHit credits the character's own crowd,
 * starts the removal timer and runs a magnet sequence for each call.
 */
#include "game/track/CrowdSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "game/track/TrackWorm.h"

namespace burrow::game {

namespace {

// The inclusion test works in whole numbers; a half-extent below 1 would make its divisor zero.
int WholeSquare(float value) { return static_cast<int>(value * value); }

}  // namespace

void CrowdSpawner::Describe(engine::TypeBuilder<CrowdSpawner>& type) {
  type.Field("speed", &CrowdSpawner::speed, "world units per second, positive")
      .Field("moveZDistance", &CrowdSpawner::moveZDistance, "signed length of one leg along world z")
      .Field("mobsAmount", &CrowdSpawner::mobsAmount, "characters spawned at creation", engine::Range(0, 500))
      .Field("ellipseWidth", &CrowdSpawner::ellipseWidth, "half-extent of the spawn area along x", engine::Range(1, 100))
      .Field("ellipseHeight", &CrowdSpawner::ellipseHeight, "half-extent of the spawn area along z", engine::Range(1, 100))
      .Field("minDistanceBetweenChars", &CrowdSpawner::minDistanceBetweenChars, "world units", engine::AtLeast(0))
      .Field("isRunningToPlayer", &CrowdSpawner::isRunningToPlayer, "turn to face the worm when starting")
      .Field("isRunningFromSideToSide", &CrowdSpawner::isRunningFromSideToSide, "run back and forth for ever")
      .Field("charGO", &CrowdSpawner::charGO, "character template, tagged RunningChar")
      .Field("crowd", &CrowdSpawner::crowd, "container of the spawned characters, below the spawner")
      .Field("scale", &CrowdSpawner::scale, "scale factor of every character");
  type.Method("StartMoving", &CrowdSpawner::StartMoving);
  type.Method("SpawnCrowd", &CrowdSpawner::SpawnCrowd);
}

// Bad settings are only logged and spawning goes on: IsInEllipse raises its divisors to 1, and
// StartCrowdMovement skips the run when speed is not positive.
void CrowdSpawner::OnCreate() {
  const std::string where = "CrowdSpawner '" + GetGameObject().Name() + "': ";
  if (WholeSquare(ellipseWidth) < 1 || WholeSquare(ellipseHeight) < 1)
    engine::Log::Error(where + "ellipseWidth and ellipseHeight must be at least 1; the whole spawn rectangle is used");
  if (speed <= 0.f) engine::Log::Error(where + "speed must be positive; the crowd will not run");
  for (int i = 0; i < mobsAmount; ++i) SpawnChar();
  // Lifted after spawning: characters are placed at world height 0, so a lift made first would not
  // carry them.
  UpdatePosition();
}

void CrowdSpawner::OnDestroy() {
  // Either sign counts as a meeting, because EatableCharacterHit may credit this crowd although
  // another one was started.
  if (!isMovementStarted && swallowedCharacters_ == 0) return;  // the worm never came near
  const engine::Vec3 at = GetTransform().Position();
  engine::Log::Info("Crowd '" + GetGameObject().Name() + "' at " + std::to_string(std::lround(at.z)) + " m: " +
                    std::to_string(swallowedCharacters_) + " of " + std::to_string(spawnedCharacters_) +
                    " characters swallowed");
}

void CrowdSpawner::SpawnCrowd() {
  // spawnPoints still holds the earlier batches, so new candidates are tested against those
  // starting places too, even where nobody stands any more.
  for (int i = 0; i < mobsAmount; ++i) SpawnChar();
}

// ---- spawning -----------------------------------------------------------------------------------

engine::Vec3 CrowdSpawner::GetSpawnPoint() {
  const engine::Vec3 centre = GetTransform().Position();
  engine::Vec3 candidate{0.f};
  // The first candidate that passes both tests is recorded and used. Its height is 0 in world
  // space, whatever the spawner's own height.
  for (int attempt = 0; attempt < maxNumAttempts; ++attempt) {
    const float x = engine::Random::Range(centre.x - ellipseWidth, centre.x + ellipseWidth);
    const float z = engine::Random::Range(centre.z - ellipseHeight, centre.z + ellipseHeight);
    candidate = engine::Vec3(x, 0.f, z);
    if (IsInEllipse(candidate) && IsNotIntersects(candidate)) {
      spawnPoints.push_back(candidate);
      return candidate;
    }
  }
  // Crowded: stand on the last candidate anyway, unrecorded, so later spacing tests do not see it.
  return candidate;
}

bool CrowdSpawner::IsInEllipse(const engine::Vec3& point) const {
  const engine::Vec3 centre = GetTransform().Position();
  const float dx = point.x - centre.x;
  const float dz = point.z - centre.z;
  const int a = WholeSquare(dx);
  const int b = WholeSquare(dz);
  // Sub-unit half-extents are reported at creation; a divisor of 1 keeps the rectangle rule for them.
  const int widthSquare = std::max(1, WholeSquare(ellipseWidth));
  const int heightSquare = std::max(1, WholeSquare(ellipseHeight));
  // Both quotients are whole-number divisions, so the sum is below 1 only when each is 0, which
  // makes the area a rectangle. With half-extents 1 and 3, an offset of (0.9, 2.9) gives 0 / 1 + 8
  // / 9 = 0 and passes; (0.5, 3) gives 0 / 1 + 9 / 9 = 1 and fails.
  return a / widthSquare + b / heightSquare < 1;
}

bool CrowdSpawner::IsNotIntersects(const engine::Vec3& point) const {
  for (const engine::Vec3& other : spawnPoints)
    if (glm::distance(point, other) < minDistanceBetweenChars) return false;
  return true;
}

engine::GameObject* CrowdSpawner::SpawnChar() {
  if (!charGO) return nullptr;
  const engine::Vec3 point = GetSpawnPoint();
  engine::Transform* container = crowd.GetTransform();
  // Built under the container so the copy belongs to the level's scene; placed as if made at `point` with
  // no rotation and then parented keeping its world transform.
  engine::GameObject* character = GetWorld().Instantiate(*charGO, point, engine::Quat(1.f, 0.f, 0.f, 0.f), container);
  // The point was recorded before the copy was made, so after a failure it stays taken although
  // the count does not grow.
  if (!character) return nullptr;
  ++spawnedCharacters_;
  engine::Transform& t = character->GetTransform();
  if (container) {
    const engine::Vec3 parentScale = container->LossyScale();
    const engine::Vec3 own = t.LocalScale();
    // Cancels the container's world scale: an own scale of 1 under a container of 2 becomes 0.5
    // locally and shows at 1 again. A zero component is left undivided.
    t.SetLocalScale(engine::Vec3(parentScale.x != 0.f ? own.x / parentScale.x : own.x,
                                 parentScale.y != 0.f ? own.y / parentScale.y : own.y,
                                 parentScale.z != 0.f ? own.z / parentScale.z : own.z));
  }
  t.SetLocalScale(t.LocalScale() * scale);
  // Bigger characters would sink into the sand, smaller ones float.
  if (scale > 1.f) t.SetPosition(t.Position() + engine::Vec3(0.f, 0.5f * scale, 0.f));
  else if (scale < 1.f) t.SetPosition(t.Position() - engine::Vec3(0.f, 0.5f * scale, 0.f));
  return character;
}

void CrowdSpawner::UpdatePosition() {
  if (engine::Transform* container = crowd.GetTransform())
    container->SetPosition(container->Position() + engine::Vec3(0.f, kContainerLift, 0.f));
}

// ---- running ------------------------------------------------------------------------------------

void CrowdSpawner::StartMoving() {
  if (isMovementStarted) return;
  // Set before the container is looked up, so a crowd without a container or with a non-positive
  // speed still counts as started.
  isMovementStarted = true;
  if (engine::GameObject* container = crowd.Get()) container->SetActive(true);
  UpdateCrowdRotation();
  StartCrowdMovement();
}

void CrowdSpawner::UpdateCrowdRotation() {
  if (!isRunningToPlayer) return;
  if (engine::Transform* container = crowd.GetTransform())
    engine::Tweens::Rotate(*container, engine::Vec3(0.f, 180.f, 0.f), 0.1f).SetPhase(engine::TweenPhase::Fixed);
}

void CrowdSpawner::StartCrowdMovement() {
  engine::Transform* container = crowd.GetTransform();
  if (!container || speed <= 0.f) return;
  // The sign of moveZDistance gives only the direction, so its size is divided: 5 units at 2.5 per
  // second take 2 seconds. The check above keeps a zero speed out of the divisor.
  const float duration = std::fabs(moveZDistance) / speed;
  engine::TweenHandle run = engine::Tweens::BlendableMoveBy(*container, engine::Vec3(0.f, 0.f, moveZDistance), duration)
                                .SetPhase(engine::TweenPhase::Fixed);
  if (!isRunningFromSideToSide) return;
  // The callback holds a copy of the reference, not the Transform pointer, and looks it up at each
  // end, so a container already gone is passed over.
  run.SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::Linear).OnStepComplete([crowd = crowd] {
    // About turn at each end of a leg.
    if (engine::Transform* t = crowd.GetTransform()) {
      const engine::Vec3 e = t->EulerAngles();
      engine::Tweens::Rotate(*t, engine::Vec3(e.x, e.y + 180.f, e.z), 0.1f).SetPhase(engine::TweenPhase::Fixed);
    }
  });
}

// ---- eating -------------------------------------------------------------------------------------

void CrowdSpawner::EatableCharacterHit(engine::ObjectRef character) {
  // Counted by the crowd it stands in: the head hands every character to the crowd it started last.
  if (engine::GameObject* object = character.Get())
    if (CrowdSpawner* owner = object->GetComponentInParent<CrowdSpawner>()) ++owner->swallowedCharacters_;
  // The timer and the pull run on the spawner that got the call, even when the count above went to
  // another crowd.
  StartSpawnerRemoval();
  StartSequence(StartMagnetToTarget(character));
}

void CrowdSpawner::StartSpawnerRemoval() {
  if (removeCoroutine.IsValid()) return;
  removeCoroutine = StartSequence(RemoveCrowdSpawner());
}

engine::Sequence CrowdSpawner::RemoveCrowdSpawner() {
  co_await engine::WaitSeconds(kRemovalDelay);
  if (engine::GameObject* container = crowd.Get()) engine::Tweens::Kill(*container, false);
  // Takes the container and every character still in it; running magnet sequences end with it.
  GetWorld().Destroy(GetGameObject());
}

engine::Sequence CrowdSpawner::StartMagnetToTarget(engine::ObjectRef character) {
  engine::GameObject* object = character.Get();
  if (!object) co_return;
  float remaining = kMagnetTime;
  // Drawn one after another: X, then Y, then Z.
  const float x = static_cast<float>(engine::Random::Range(-90, 90));
  const float y = static_cast<float>(engine::Random::Range(-180, 180));
  const float z = static_cast<float>(engine::Random::Range(-90, 90));
  const engine::Quat targetRotation = engine::Euler(x, y, z);

  engine::Transform& t = object->GetTransform();
  // Shrinks in 0.45 of the 0.5 seconds, so the smallest size is due before the character is
  // destroyed.
  engine::Tweens::Scale(t, engine::Vec3(0.05f), remaining - 0.05f)
      .SetEase(engine::Ease::InCubic)
      .SetPhase(engine::TweenPhase::Fixed);
  const engine::ObjectRef head = TrackWormHead();
  // Riding on the head, the character is carried along between steps, and the loop only closes the
  // gap that is left. Without a head it shrinks and tumbles where it is.
  if (engine::Transform* headTransform = head.GetTransform()) t.SetParent(headTransform, true);
  engine::Tweens::ShakeRotation(t, 0.5f, 40.f, 0, 90.f, true);

  const float step = GetWorld().FixedDeltaTime();
  while (remaining > 0.f) {
    // Looked up anew each step instead of reusing `object` or `t`, as the character may be
    // destroyed during the wait.
    engine::GameObject* alive = character.Get();
    if (!alive) co_return;  // gone with the worm
    engine::Transform& moving = alive->GetTransform();
    // Dividing by the time left closes the gap evenly: with a step of 0.1 the fractions are 0.2,
    // 0.25, 0.33, 0.5 and 1. The min holds the last one at 1 when less than a step remains.
    if (engine::Transform* headTransform = head.GetTransform())
      moving.SetPosition(engine::Lerp(moving.Position(), headTransform->Position(), std::min(1.f, step / remaining)));
    moving.SetRotation(engine::RotateTowards(moving.Rotation(), targetRotation, 180.f * step));
    remaining -= step;
    co_await engine::NextFixedStep();
  }
  if (engine::GameObject* eaten = character.Get()) {
    engine::Tweens::Kill(*eaten, false);
    GetWorld().Destroy(*eaten);
  }
}

}  // namespace burrow::game
