#pragma once
// A template decoded once and copied from then on. Spawning used to decode a template's JSON for every copy
// (the slowest frames of a run were the ones that spawned); a blueprint keeps what the loader did to make the
// first copy: the objects in the order it made them, their keys and components, every field value the data set
// (decoded, kept as values) and the enabled flags. References between the template's own objects are kept as
// positions in the copy and pointed at the new objects. A copy from the blueprint is the copy the loader would
// have made: same objects, same order, same values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/ObjectBuilder.h"

namespace burrow::engine {

struct FieldInfo;
class TypeInfo;

class TemplateBlueprint {
 public:
  // From a copy the loader has just built (still in build mode, no hook has run) and the record of that build.
  // Null when the template holds something a blueprint cannot copy: a value with references inside (a UI
  // handler) or a reference to an object outside the copy. Such a template is decoded every time, as before.
  static std::unique_ptr<TemplateBlueprint> Capture(GameObject& root, const BuildRecord& record);

  TemplateBlueprint() = default;
  ~TemplateBlueprint();
  TemplateBlueprint(const TemplateBlueprint&) = delete;
  TemplateBlueprint& operator=(const TemplateBlueprint&) = delete;

  // A new copy in build mode under `parent` (or a root of `scene`), as ObjectTemplate::Build makes it.
  GameObject* Build(World& world, Scene* scene, Transform* parent) const;

  size_t ObjectCount() const { return nodes_.size(); }

 private:
  struct Node {
    int32_t parent = -1;  // index of the parent node; -1: the root, placed under the caller's parent
    std::string name = {};
    BuildRecord::Keys keys = {};
    std::vector<const TypeInfo*> components = {};
  };
  // Where a reference points in the copy; -1 for nothing.
  struct Link {
    int32_t target = -1;  // a node (object references) or a component in making order (component references)
  };
  struct Assignment {
    enum class Kind : uint8_t { Value, Object, Component, ObjectArray, ComponentArray };
    Kind kind = Kind::Value;
    uint32_t component = 0;  // in making order over the whole copy
    const FieldInfo* field = nullptr;
    void* value = nullptr;     // Value: a decoded copy, owned
    std::vector<Link> links = {};  // references: one, or one per array element
  };

  std::vector<Node> nodes_ = {};
  std::vector<Assignment> assignments_ = {};
  std::vector<std::pair<uint32_t, bool>> enabled_ = {};  // component in making order, flag as the data set it
  size_t componentCount_ = 0;
  // Reused by every Build so a copy allocates no bookkeeping of its own; Build runs no hooks, so it cannot be
  // entered again while it runs.
  mutable std::vector<GameObject*> objects_ = {};
  mutable std::vector<Behaviour*> made_ = {};
};

}  // namespace burrow::engine
