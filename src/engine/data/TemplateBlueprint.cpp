/*
 * Records a template's built copy as flat lists, so that further copies can be made without
 * decoding its values again. Capture walks the finished tree, numbers its objects and components,
 * and stores values as clones and references as those numbers. Build repeats the walk's order with
 * new objects, then fills in fields, then enabled flags. Its working arrays are members of the
 * blueprint, so one Build must end before another on the same blueprint begins.
 */
#include "engine/data/TemplateBlueprint.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {
namespace {

// Whether values of this type can be copied as they are: no references hide inside.
bool CopyableAsValue(const FieldType& type) {
  switch (type.shape) {
    case FieldType::Shape::ObjectRef:
    case FieldType::Shape::ComponentRef: return false;
    case FieldType::Shape::Array:
      if (type.element && !CopyableAsValue(*type.element)) return false;
      break;
    case FieldType::Shape::Value: break;
  }
  // A plain-looking value can still hold references, which its codec tells. The three functions
  // must all exist: Capture clones, Build assigns and the destructor destroys.
  const ValueCodec* codec = CodecRegistry::Instance().Find(type.type);
  return type.clone && type.assign && type.destroy && !(codec && codec->holdsReferences);
}

}  // namespace

// Only Value assignments own a clone. This also frees the clones of a capture that gave up
// halfway, since its unique_ptr destroys the blueprint.
TemplateBlueprint::~TemplateBlueprint() {
  for (Assignment& assignment : assignments_)
    if (assignment.value) assignment.field->type->destroy(assignment.value);
}

// Null means the copy cannot be repeated from lists: a component has no type, a reference leads
// out of the tree, a field can be neither linked nor cloned, or the record names a component
// outside the tree.
std::unique_ptr<TemplateBlueprint> TemplateBlueprint::Capture(GameObject& root, const BuildRecord& record) {
  auto blueprint = std::make_unique<TemplateBlueprint>();
  std::map<const GameObject*, int32_t> nodeOf;
  std::map<const Behaviour*, int32_t> componentOf;

  // The loader makes an object, its components, then its children in order: the copy's order is the tree's.
  bool complete = true;
  // Parents are numbered before their children. For a Worm with Head and Body, and Tail under
  // Body, the nodes are Worm 0, Head 1, Body 2, Tail 3 with parents -1, 0, 0, 2. Component numbers
  // run on through the whole tree: with two on Worm, Head's first is 2.
  auto visit = [&](auto& self, GameObject& object, int32_t parent) -> void {
    const auto index = static_cast<int32_t>(blueprint->nodes_.size());
    nodeOf[&object] = index;
    Node node;
    node.parent = parent;
    node.name = object.Name();
    if (auto it = record.keys.find(&object); it != record.keys.end()) node.keys = it->second;
    for (const auto& component : object.Components()) {
      if (!component->Type()) complete = false;  // only data-made components can be made again
      node.components.push_back(component->Type());
      componentOf[component.get()] = static_cast<int32_t>(blueprint->componentCount_++);
    }
    blueprint->nodes_.push_back(std::move(node));
    for (Transform* child : object.GetTransform().Children()) self(self, child->GetGameObject(), index);
  };
  visit(visit, root, -1);
  if (!complete) return nullptr;

  // Where a reference of the first copy points, as a position in the copy; false when it points out of it.
  auto linkTo = [](const auto* target, const auto& positions, Link& link) {
    // A null reference can be captured: the link's target is left as it was made, and Build turns
    // a negative target into an empty reference.
    if (!target) return true;
    auto it = positions.find(target);
    if (it == positions.end()) return false;
    link.target = it->second;
    return true;
  };
  auto objectLink = [&](const ObjectRef& ref, Link& link) { return linkTo(ref.Get(), nodeOf, link); };
  auto componentLink = [&](const ComponentRefBase& ref, Link& link) { return linkTo(ref.GetBase(), componentOf, link); };

  for (const BuildRecord::Field& entry : record.fields) {
    auto at = componentOf.find(entry.component);
    if (at == componentOf.end()) return nullptr;
    const FieldType& type = *entry.field->type;
    // The value comes from the live component, not from the record, so the capture has to happen
    // before the first copy's fields change.
    void* address = entry.field->address(*entry.component);
    Assignment assignment;
    assignment.component = static_cast<uint32_t>(at->second);
    assignment.field = entry.field;
    bool linked = true;
    if (type.shape == FieldType::Shape::ObjectRef) {
      assignment.kind = Assignment::Kind::Object;
      assignment.links.resize(1);
      linked = objectLink(*static_cast<const ObjectRef*>(address), assignment.links[0]);
    } else if (type.shape == FieldType::Shape::ComponentRef) {
      assignment.kind = Assignment::Kind::Component;
      assignment.links.resize(1);
      linked = componentLink(*static_cast<const ComponentRefBase*>(address), assignment.links[0]);
    } else if (type.shape == FieldType::Shape::Array && type.element &&
               (type.element->shape == FieldType::Shape::ObjectRef ||
                type.element->shape == FieldType::Shape::ComponentRef) &&
               type.sizeOf && type.elementAt && type.resize) {
      const bool objects = type.element->shape == FieldType::Shape::ObjectRef;
      assignment.kind = objects ? Assignment::Kind::ObjectArray : Assignment::Kind::ComponentArray;
      assignment.links.resize(type.sizeOf(address));
      for (size_t i = 0; i < assignment.links.size() && linked; ++i) {
        void* element = type.elementAt(address, i);
        linked = objects ? objectLink(*static_cast<const ObjectRef*>(element), assignment.links[i])
                         : componentLink(*static_cast<const ComponentRefBase*>(element), assignment.links[i]);
      }
    } else if (CopyableAsValue(type)) {
      assignment.kind = Assignment::Kind::Value;
      assignment.value = type.clone(address);
    } else {
      return nullptr;
    }
    if (!linked) return nullptr;
    blueprint->assignments_.push_back(std::move(assignment));
  }
  for (const BuildRecord::Enabled& entry : record.enabled) {
    auto at = componentOf.find(entry.component);
    if (at == componentOf.end()) return nullptr;
    blueprint->enabled_.emplace_back(static_cast<uint32_t>(at->second), entry.enabled);
  }
  return blueprint;
}

GameObject* TemplateBlueprint::Build(World& world, Scene* scene, Transform* parent) const {
  objects_.resize(nodes_.size());
  made_.resize(componentCount_);
  // Counts across all nodes, giving each component the number Capture gave it, which assignments_
  // and enabled_ use as index.
  size_t next = 0;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    // The parent's number is lower than i, so its object already exists; the root's -1 selects the
    // caller's parent.
    Transform* under = node.parent < 0 ? parent : &objects_[static_cast<size_t>(node.parent)]->GetTransform();
    GameObject& object = world.BeginBuild(node.name, under, scene);
    objects_[i] = &object;
    ApplyObjectKeys(node.keys, object);
    for (const TypeInfo* type : node.components) made_[next++] = object.AddComponent(*type);
  }

  auto object = [&](const Link& link) { return link.target < 0 ? ObjectRef() : ObjectRef(objects_[static_cast<size_t>(link.target)]); };
  auto component = [&](const Link& link) {
    return link.target < 0 ? ComponentRefBase() : ComponentRefBase(made_[static_cast<size_t>(link.target)]);
  };
  // Fields wait until every object and component exists, because a link may point forward, such as
  // from the root to a component of its last child.
  for (const Assignment& assignment : assignments_) {
    const FieldType& type = *assignment.field->type;
    void* address = assignment.field->address(*made_[assignment.component]);
    switch (assignment.kind) {
      case Assignment::Kind::Value: type.assign(address, assignment.value); break;
      case Assignment::Kind::Object: *static_cast<ObjectRef*>(address) = object(assignment.links[0]); break;
      case Assignment::Kind::Component:
        *static_cast<ComponentRefBase*>(address) = component(assignment.links[0]);
        break;
      case Assignment::Kind::ObjectArray:
        // The array gets its full size before element addresses are taken, as resizing may move
        // the elements.
        type.resize(address, assignment.links.size());
        for (size_t i = 0; i < assignment.links.size(); ++i)
          *static_cast<ObjectRef*>(type.elementAt(address, i)) = object(assignment.links[i]);
        break;
      case Assignment::Kind::ComponentArray:
        type.resize(address, assignment.links.size());
        for (size_t i = 0; i < assignment.links.size(); ++i)
          *static_cast<ComponentRefBase*>(type.elementAt(address, i)) = component(assignment.links[i]);
        break;
    }
  }
  for (const auto& [index, enabled] : enabled_) made_[index]->SetEnabled(enabled);
  return objects_.empty() ? nullptr : objects_.front();
}

}  // namespace burrow::engine
