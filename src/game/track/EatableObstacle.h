#pragma once
// A prop on the track (cactus, dead tree, grass, palm, rock, stone) that the worm swallows whole. Level data
// gives only its kind and transform; the model is loaded from "EatableObstacles/<kind>" when the prop first
// becomes active, and gets a trigger box tagged "SpawnedEatableObstacleObject" on physics layer 6. The worm's
// head checks Eaten, grows and calls EatableObstacleHit; the prop is then pulled into the head and removed.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "game/track/EatableObstacleKind.h"

namespace burrow::game {

class EatableObstacle : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<EatableObstacle>& type);

  static constexpr int kModelLayer = 6;
  static constexpr float kMagnetTime = 0.4f;  // seconds from the bite to removal

  EatableObstacleKind obstacle = EatableObstacleKind::Cactus1;
  bool isInEditorUpdateActive = false;  // authoring only

  bool Eaten() const { return _eaten; }
  void SetEaten(bool eaten) { _eaten = eaten; }

  // Records the authored scale and rotation, removes models saved under the prop, creates the model.
  void OnStart() override;

  // The worm's head bit this prop: it is marked eaten and pulled in. A second bite does nothing.
  void EatableObstacleHit();

 private:
  void InstantiateEatableObstacle();
  // Only models inside this prop's own hierarchy go; other props keep theirs.
  void DeleteSpawnedEatableObstacles();
  engine::Sequence StartMagnetToTarget();

  bool _eaten = false;
  EatableObstacleKind _currentObstacle = EatableObstacleKind::Cactus1;  // authoring only
  std::string spawnedEatableObstacleObjectTag = "SpawnedEatableObstacleObject";
  engine::Vec3 initScale{0.f};
  engine::Quat initRotation{0.f, 0.f, 0.f, 0.f};
};

}  // namespace burrow::game
