#pragma once
// A row of drill walls across the track, 2.5 apart from local x = -3.75 on, one per entry of ValuesLToR
// (its power). When the worm's wall contact enters the row's trigger the worm stops and drills the wall in
// front of it: every 0.15 s the wall loses a unit of power and the worm a hit point, until the wall is gone
// and the worm runs on, or the worm dies. Each tick re-picks the wall in front, so the worm may steer to
// another wall midway.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::game {

class PlayerCharacterController;
class SelectWallObstacle;
class WormWallInterraction;

class SelectWalls : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SelectWalls>& type);

  static constexpr float kSideSpawnOffset = 2.5f;       // local x between neighbouring walls
  static constexpr float kFirstSpawnOffset = -3.75f;    // local x of the leftmost wall
  static constexpr float kMatchDistance = 1.25f;        // world x from the worm to the wall it drills
  static constexpr float kDrillTickSeconds = 0.15f;
  static constexpr float kDrillPowerPerTick = 1.f;
  static constexpr int kHitPointsPerTick = 1;
  static constexpr int kMinWalls = 2;  // the fallback target is the second wall

  engine::TemplateRef SelectWallObstaclePrefab = nullptr;  // every wall is a copy of it
  std::vector<int> ValuesLToR{};                           // power of each wall, left to right; each >= 1

  // Checks the row's data and spawns its walls.
  void OnCreate() override;

  // The worm's wall contact reached the row: the worm stops and the drill sequence begins. Ignored while a
  // drill sequence is already running, and for a row without walls.
  void StartDrill(WormWallInterraction& wormInterraction);

  const std::vector<engine::Ref<SelectWallObstacle>>& Walls() const { return _selectWallObstacles; }
  SelectWallObstacle* TargetWall() const;
  bool IsDrilling() const;

 private:
  void SpawnWalls();
  // The first standing wall within kMatchDistance of the worm's wall contact; otherwise the target stays.
  void FindMatchingWallObstacle();
  engine::Sequence DoDrill();
  PlayerCharacterController* Worm() const;

  float _currentSpawnOffset = kFirstSpawnOffset;
  int _currentIdx = 0;
  std::vector<engine::Ref<SelectWallObstacle>> _selectWallObstacles{};
  engine::Ref<WormWallInterraction> _wormInterraction{};
  engine::Ref<SelectWallObstacle> _targetSelectWallObstacle{};
  engine::SequenceHandle _drill{};
};

}  // namespace burrow::game
