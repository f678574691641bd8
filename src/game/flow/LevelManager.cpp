#include "game/flow/LevelManager.h"

#include "engine/spline/Spline.h"

namespace burrow::game {

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
  type.Field("LevelSpline", &LevelManager::LevelSpline, "the level's track; the worm runs along it");
}

}  // namespace burrow::game
