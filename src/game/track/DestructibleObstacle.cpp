/*
 * Swaps a house from its intact form to its loose cells once, then pulls touched cells into the
 * worm's head. SetHouseParts does the swap behind the _activated flag; each MoveHousePart call
 * starts its own StartMagnetToTarget, so several cells can be in flight together. A sequence looks
 * up the cell and the head again at each step, since either may go while it waits.
 */
#include "game/track/DestructibleObstacle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/track/TrackWorm.h"

namespace burrow::game {

void DestructibleObstacle::Describe(engine::TypeBuilder<DestructibleObstacle>& type) {
  type.Field("MainModel", &DestructibleObstacle::MainModel, "the intact house model");
  type.Field("CellsContainer", &DestructibleObstacle::CellsContainer, "its children are the loose cells; inactive");
  type.Field("Collider", &DestructibleObstacle::Collider, "the intact house's trigger, tagged DestructibleObstacle");
}

void DestructibleObstacle::SetHouseParts() {
  if (_activated) return;
  if (engine::Collider* intact = Collider.Get()) intact->GetGameObject().SetActive(false);
  // The house counts as broken even if a reference is missing; each missing one is skipped by
  // itself.
  _activated = true;
  if (engine::GameObject* model = MainModel.Get()) model->SetActive(false);
  if (engine::GameObject* cells = CellsContainer.Get()) cells->SetActive(true);
}

void DestructibleObstacle::MoveHousePart(engine::ObjectRef housePart) {
  StartSequence(StartMagnetToTarget(housePart));
}

engine::Sequence DestructibleObstacle::StartMagnetToTarget(engine::ObjectRef housePart) {
  if (!housePart.Get()) co_return;
  float remaining = kMagnetTime;
  // Drawn one after another: X, then Y, then Z.
  const float x = static_cast<float>(engine::Random::Range(-90, 90));
  const float y = static_cast<float>(engine::Random::Range(-180, 180));
  const float z = static_cast<float>(engine::Random::Range(-90, 90));
  const engine::Quat targetRotation = engine::Euler(x, y, z);

  if (engine::GameObject* cell = housePart.Get())
    engine::Tweens::Scale(cell->GetTransform(), engine::Vec3(0.05f), remaining - 0.05f)
        .SetEase(engine::Ease::InCubic)
        .SetPhase(engine::TweenPhase::Fixed);
  // The cell stays in the house: each step aims at where the head is then, so it does not ride along.
  const engine::ObjectRef head = TrackWormHead();
  const float step = GetWorld().FixedDeltaTime();
  while (remaining > 0.f) {
    engine::GameObject* cell = housePart.Get();
    if (!cell) co_return;  // removed meanwhile: nothing left to pull
    engine::Transform& t = cell->GetTransform();
    // The fraction grows as time runs out: with a step of 0.1 it goes 0.2, 0.25, 0.33, 0.5, 1, so
    // the cell ends on the head even if the head has moved meanwhile.
    if (engine::Transform* target = head.GetTransform())
      t.SetPosition(engine::Lerp(t.Position(), target->Position(), std::min(1.f, step / remaining)));
    t.SetRotation(engine::RotateTowards(t.Rotation(), targetRotation, 180.f * step));
    remaining -= step;
    co_await engine::NextFixedStep();
  }
  if (engine::GameObject* cell = housePart.Get()) {
    // Stops a shrink still running before its target is destroyed.
    engine::Tweens::Kill(*cell, false);
    GetWorld().Destroy(*cell);
  }
}

}  // namespace burrow::game
