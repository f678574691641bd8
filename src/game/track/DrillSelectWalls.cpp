/*
 * Spawns a row of walls and runs the drilling of one of them at a time. Creation checks the
 * configured powers and fills the wall list; a contact then starts a sequence that takes power
 * from the target wall and hit points from the worm, tick by tick. The sequence and the target
 * search share the stored contact and the current target, both held as handles and looked up again
 * at each use, since a wall or the worm can disappear between ticks.
 */
#include "game/track/DrillSelectWalls.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/track/DrillSelectWallObstacle.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/WormWallInterraction.h"

namespace burrow::game {

void SelectWalls::Describe(engine::TypeBuilder<SelectWalls>& type) {
  type.Field("SelectWallObstaclePrefab", &SelectWalls::SelectWallObstaclePrefab,
             "wall template: SelectWallObstacle and a collider tagged SelectWallObstacle");
  type.Field("ValuesLToR", &SelectWalls::ValuesLToR, "power of each wall from left to right; at least two",
             engine::Range(1, SelectWallObstacle::kMostPower).Entries(16));
}

void SelectWalls::OnCreate() {
  const std::string where = "SelectWalls '" + GetGameObject().Name() + "': ";
  // Bad values are only reported: the row is still spawned from whatever the list holds. Just a
  // missing template stops the spawning.
  if (ValuesLToR.size() < static_cast<size_t>(kMinWalls))
    engine::Log::Error(where + "ValuesLToR needs at least " + std::to_string(kMinWalls) + " walls, it has " +
                       std::to_string(ValuesLToR.size()));
  for (size_t i = 0; i < ValuesLToR.size(); ++i) {
    if (ValuesLToR[i] < 1)
      engine::Log::Error(where + "ValuesLToR[" + std::to_string(i) + "] is " + std::to_string(ValuesLToR[i]) +
                         "; every wall needs a power of at least 1");
  }
  if (!SelectWallObstaclePrefab) {
    engine::Log::Error(where + "SelectWallObstaclePrefab is missing; the row stays empty");
    return;
  }
  SpawnWalls();
}

void SelectWalls::SpawnWalls() {
  for (size_t i = 0; i < ValuesLToR.size(); ++i) {
    engine::GameObject* copy = GetWorld().Instantiate(*SelectWallObstaclePrefab, &GetTransform());
    if (!copy) continue;
    // Four walls stand at local x -3.75, -1.25, 1.25 and 3.75.
    copy->GetTransform().SetLocalPosition({_currentSpawnOffset, 0.f, 0.f});
    _currentSpawnOffset += kSideSpawnOffset;
    auto* wall = copy->GetComponent<SelectWallObstacle>();
    if (!wall) {
      engine::Log::Error("SelectWalls '" + GetGameObject().Name() + "': wall template '" +
                         SelectWallObstaclePrefab->Path() + "' has no SelectWallObstacle on its root");
      // The skipped wall uses up its value as well as its place, so the walls to its right still
      // get their own powers.
      ++_currentIdx;
      continue;
    }
    // The power is set before the wall's own Instantiate call, so that call can already read it.
    wall->TotalPower = static_cast<float>(ValuesLToR[static_cast<size_t>(_currentIdx++)]);
    wall->Instantiate();
    _selectWallObstacles.emplace_back(wall);
  }
}

void SelectWalls::StartDrill(WormWallInterraction& wormInterraction) {
  if (IsDrilling()) return;  // one drill at a time, or the worm would pay twice per tick
  bool anyWall = false;
  for (const auto& wall : _selectWallObstacles) anyWall = anyWall || wall.Get();
  if (!anyWall) return;  // nothing to drill: the worm is not stopped for nothing

  // Stored before anything else, because both Worm() and the target search go through this
  // contact.
  _wormInterraction = &wormInterraction;
  if (PlayerCharacterController* worm = Worm()) worm->StartDrill();
  FindMatchingWallObstacle();
  if (!_targetSelectWallObstacle.Get()) {
    // Nothing close enough: the second wall, or the first standing one for a short or drilled row.
    if (_selectWallObstacles.size() >= 2 && _selectWallObstacles[1].Get()) {
      _targetSelectWallObstacle = _selectWallObstacles[1];
    } else {
      for (const auto& wall : _selectWallObstacles) {
        if (!wall.Get()) continue;
        _targetSelectWallObstacle = wall;
        break;
      }
    }
  }
  if (const SelectWallObstacle* target = _targetSelectWallObstacle.Get())
    engine::Log::Info("Worm drilling a wall of power ", static_cast<int>(target->CurrentPower()));
  _drill = StartSequence(DoDrill());
}

void SelectWalls::FindMatchingWallObstacle() {
  WormWallInterraction* contact = _wormInterraction.Get();
  if (!contact) return;
  const float x = contact->GetTransform().Position().x;
  for (const auto& ref : _selectWallObstacles) {
    SelectWallObstacle* wall = ref.Get();
    if (!wall) continue;  // drilled through earlier
    // Only world x counts. With walls 2.5 apart a reach of 1.25 makes neighbouring ranges just
    // meet; at the exact midpoint the wall earlier in the list wins.
    if (std::fabs(wall->GetTransform().Position().x - x) <= kMatchDistance) {
      _targetSelectWallObstacle = ref;
      return;
    }
  }
}

// One pass of the loop is one tick: the wall pays, then the worm, then the next target is chosen.
// If Drill succeeds three times and then returns false, the worm has paid 1 on entry plus 3, so 4
// hit points.
engine::Sequence SelectWalls::DoDrill() {
  if (PlayerCharacterController* worm = Worm()) worm->Sacrifice(kHitPointsPerTick);  // the entry cost
  while (true) {
    SelectWallObstacle* target = _targetSelectWallObstacle.Get();
    if (!target || !target->Drill(kDrillPowerPerTick)) break;
    PlayerCharacterController* worm = Worm();
    // With the worm gone there is nobody to release, so the wall is not finished off either.
    if (!worm) co_return;
    worm->Sacrifice(kHitPointsPerTick);
    if (worm->IsDead()) break;
    // Chosen before the wait, so the next tick drills the wall that was in front at this moment;
    // steering during the wait counts one tick later.
    FindMatchingWallObstacle();
    co_await engine::WaitSeconds(kDrillTickSeconds);
  }
  // Looked up afresh, since the loop can end because of the wall or because of the worm's death.
  PlayerCharacterController* worm = Worm();
  if (!worm || worm->IsDead()) co_return;  // a dead worm leaves the wall as it is
  if (SelectWallObstacle* target = _targetSelectWallObstacle.Get()) target->FinishDrill();
  worm->StopDrill();
  worm->UnlimitMovement();
}

// Gives null when the contact or its controller is gone, so callers test the result on every use.
PlayerCharacterController* SelectWalls::Worm() const {
  WormWallInterraction* contact = _wormInterraction.Get();
  return contact ? contact->playerCharacterController.Get() : nullptr;
}

SelectWallObstacle* SelectWalls::TargetWall() const { return _targetSelectWallObstacle.Get(); }

// Turns false once the sequence ends, which lets a later contact drill another wall of the same
// row.
bool SelectWalls::IsDrilling() const { return _drill.IsValid() && GetWorld().IsSequenceRunning(_drill); }

}  // namespace burrow::game
