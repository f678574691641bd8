#pragma once
// A loaded scene: its name, build index and root objects. Objects belong to the scene they were created in.
#include <cstdint>
#include <string>
#include <vector>

namespace burrow::engine {

class GameObject;

class Scene {
 public:
  Scene(uint32_t id, std::string name, int buildIndex) : id_(id), name_(std::move(name)), buildIndex_(buildIndex) {}

  uint32_t Id() const { return id_; }
  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<GameObject*>& Roots() const { return roots_; }

 private:
  friend class ObjectStore;
  friend class SceneSet;
  uint32_t id_ = 0;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<GameObject*> roots_;
};

// What game code keeps of a scene it asked to load. Invalid (build index -1) until a load was asked for.
struct SceneHandle {
  uint32_t id = 0;
  int buildIndex = -1;
  uint32_t world = 0;  // the world that loads it
  bool IsValid() const { return buildIndex != -1; }
  bool IsLoaded() const;  // asks its world; false once that world has ended
};

}  // namespace burrow::engine
