#include "app/GameWorld.h"

namespace burrow::app {

std::unique_ptr<engine::World> CreateGameWorld(const Options& /*options*/,
                                               std::unique_ptr<engine::SceneSource> scenes) {
  auto world = std::make_unique<engine::World>();
  world->SetSceneSource(std::move(scenes));
  // Systems go here, e.g. world->SetSystem(engine::SystemSlot::Tweens, std::make_unique<...>());
  return world;
}

}  // namespace burrow::app
