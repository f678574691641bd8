#pragma once
// The scenes of one world: the build list from the scene source, loads asked for during a frame (they take
// effect at the start of the next one), loads at once, and unloading. Objects belong to the scene they were
// made in; unloading a scene destroys its objects, including any its hooks make while it goes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneSource.h"

namespace burrow::engine {

class Activation;
class Destruction;
class World;
class WorldSystems;

class SceneSet {
 public:
  SceneSet(World& world, Activation& activation, Destruction& destruction, WorldSystems& systems)
      : world_(&world), activation_(&activation), destruction_(&destruction), systems_(&systems) {}
  SceneSet(const SceneSet&) = delete;
  SceneSet& operator=(const SceneSet&) = delete;

  void SetSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
  SceneSource* Source() const { return source_.get(); }
  int CountInBuild() const;
  int BuildIndexOf(std::string_view name) const;  // -1 when not in the build list

  SceneHandle Load(int buildIndex);                // single, at the start of the next frame
  SceneHandle LoadAdditive(std::string_view name);  // additive, at the start of the next frame
  Scene* LoadNow(std::string_view name, bool single);
  void ApplyPendingLoads();
  bool HasPendingLoads() const { return !pendingLoads_.empty(); }
  void UnloadAll();

  Scene* Find(uint32_t id) const;
  bool IsLoaded(uint32_t id) const;
  const std::vector<std::unique_ptr<Scene>>& All() const { return scenes_; }
  Scene* Active() const;  // the first loaded scene
  Scene& CreateEmpty(std::string name);
  // Where a new root object goes: `scene` when given, else the active scene, else a new empty one.
  Scene& ForNewRoot(Scene* scene);

 private:
  struct PendingLoad {
    uint32_t sceneId = 0;
    bool single = false;
  };
  Scene& NewScene(std::string name, int buildIndex);
  SceneHandle Queue(std::unique_ptr<Scene> scene, bool single);
  bool Build(Scene& scene);
  // Takes a scene that failed to build out again, with whatever it had made.
  void Discard(Scene& scene);

  World* world_ = nullptr;
  Activation* activation_ = nullptr;
  Destruction* destruction_ = nullptr;
  WorldSystems* systems_ = nullptr;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::unique_ptr<Scene>> pendingScenes_;
  std::unique_ptr<SceneSource> source_;
  uint32_t nextSceneId_ = 1;
};

}  // namespace burrow::engine
