#pragma once
// Where scenes come from: the build list and a builder per scene name. Implemented by the data layer.
#include <string>
#include <vector>

namespace burrow::engine {

class Scene;
class World;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual const std::vector<std::string>& BuildList() const = 0;
  // Creates the scene's objects in build mode; returns false (after logging why) when it cannot.
  virtual bool Build(World& world, Scene& scene) = 0;
  // Around building a scene and waking its objects (their OnCreate and OnEnable), which is where a level
  // takes most of its memory; calls nest.
  virtual void BeginLoad() {}
  virtual void EndLoad() {}
};

}  // namespace burrow::engine
