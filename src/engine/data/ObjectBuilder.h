#pragma once
// Builds object descriptions into a world in build mode (no hooks run), in two phases so references can name
// any object of the file: Create makes every object and component, Finish decodes the field values and sets
// the enabled flags. Activating the roots (World::FinishBuild) is the caller's business.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/IdTable.h"
#include "engine/data/ObjectDescription.h"
#include "engine/data/ProblemList.h"

namespace burrow::engine {

struct FieldInfo;

// What a build did, in the order it did it, so a template's copies can repeat it without the data: the object
// keys each object got (the last value of each) and every field decoded and enabled flag set.
struct BuildRecord {
  struct Keys {
    std::optional<std::string> tag = std::nullopt;
    std::optional<int> layer = std::nullopt;
    std::optional<bool> active = std::nullopt;
    std::optional<Vec3> position = std::nullopt;
    std::optional<Vec3> rotation = std::nullopt;  // Euler degrees, as the data gave them
    std::optional<Vec3> scale = std::nullopt;
  };
  struct Field {
    Behaviour* component = nullptr;
    const FieldInfo* field = nullptr;
  };
  struct Enabled {
    Behaviour* component = nullptr;
    bool enabled = true;
  };
  std::map<const GameObject*, Keys> keys = {};
  std::vector<Field> fields = {};
  std::vector<Enabled> enabled = {};
};

// Sets the keys that are there on the object, in the loader's order: tag, layer, active, position, rotation,
// scale.
void ApplyObjectKeys(const BuildRecord::Keys& keys, GameObject& object);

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
  // Keeps a record of this build and of the template copies inside it (null: none).
  void SetRecord(BuildRecord* record) { record_ = record; }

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
  BuildRecord* record_ = nullptr;
};

}  // namespace burrow::engine
