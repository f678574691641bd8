#pragma once
// Builds object descriptions into a world in build mode (no hooks run), in two phases so references can name
// any object of the file: Create makes every object and component, Finish decodes the field values and sets
// the enabled flags. Activating the roots (World::FinishBuild) is the caller's business.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/IdTable.h"
#include "engine/data/ObjectDescription.h"
#include "engine/data/ProblemList.h"

namespace burrow::engine {

class ObjectBuilder {
 public:
  // Nested template copies deeper than this are refused (a template that copies itself is caught earlier).
  static constexpr size_t kMaxTemplateNesting = 16;

  // `file` (relative to the assets folder) names the problems. `templateStack` lists the templates being built
  // around this one, to catch a template that contains itself.
  ObjectBuilder(World& world, Scene* scene, ProblemList& problems, std::string file, bool validateOnly,
                std::vector<std::string> templateStack = {});

  // Phase one. Returns the new object, or null when it could not be made (a missing template); the problem is
  // reported either way. `description` must outlive Finish().
  GameObject* Create(const ObjectDescription& description, Transform* parent, const std::string& parentPath);
  // Phase two: every field value, then the enabled flags.
  void Finish();

  const IdTable& Ids() const { return ids_; }

 private:
  struct PendingFields {
    Behaviour* component = nullptr;
    const TypeInfo* type = nullptr;
    const nlohmann::json* fields = nullptr;
    std::string objectPath = {};
    std::optional<bool> enabled = std::nullopt;
  };

  GameObject* CreateCopy(const ObjectDescription& description, Transform* parent, const std::string& parentPath);
  void ApplyObjectKeys(const ObjectDescription& description, GameObject& object);
  void AddComponents(const ObjectDescription& description, GameObject& object, const std::string& path);
  void AddOverrides(const ObjectDescription& description, GameObject& root, const std::string& path);
  void AddId(const std::string& id, IdTarget target, const std::string& path);

  World* world_ = nullptr;
  Scene* scene_ = nullptr;
  ProblemList* problems_ = nullptr;
  std::string file_ = {};
  bool validateOnly_ = false;
  std::vector<std::string> templateStack_ = {};
  IdTable ids_ = {};
  std::vector<PendingFields> pending_ = {};
};

}  // namespace burrow::engine
