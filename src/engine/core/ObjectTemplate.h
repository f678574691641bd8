#pragma once
// A copyable object description (a template file, a resource). Implemented by the data layer.
#include <memory>
#include <string>

namespace burrow::engine {

class GameObject;
class Scene;
class Transform;
class World;

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Path() const = 0;
  virtual const std::string& RootName() const = 0;
  // Builds the hierarchy with World::BeginBuild objects (no hooks yet) and returns its root.
  virtual GameObject* Build(World& world, Scene* scene, Transform* parent) const = 0;
};
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace burrow::engine
