/*
 * Turns object descriptions into live objects in two passes. Create walks a description tree,
 * makes objects and components, collects ids and queues field values in pending_; Finish then
 * decodes the queue, when ids_ is complete and a reference may name an object created later. A
 * template copy comes from the template's blueprint or from an inner builder, which is finished
 * before the outer one queues its overrides, so the outer values land last. The queue points into
 * the descriptions, which must stay alive until Finish.
 */
#include "engine/data/ObjectBuilder.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/data/FieldLimitCheck.h"
#include "engine/data/Resources.h"
#include "engine/data/TemplateFile.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {
namespace {

// An empty parent gives the bare name, so a root's path has no leading slash.
std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

ObjectBuilder::ObjectBuilder(World& world, Scene* scene, ProblemList& problems, std::string file, bool validateOnly,
                             std::vector<std::string> templateStack)
    : world_(&world),
      scene_(scene),
      problems_(&problems),
      file_(std::move(file)),
      validateOnly_(validateOnly),
      templateStack_(std::move(templateStack)) {}

GameObject* ObjectBuilder::Create(const ObjectDescription& description, Transform* parent,
                                  const std::string& parentPath) {
  if (!description.templatePath.empty()) return CreateCopy(description, parent, parentPath);

  std::string path = JoinPath(parentPath, description.name.value_or(""));
  GameObject& object = world_->BeginBuild(description.name.value_or(""), parent, scene_);
  ApplyObjectKeys(description, object);
  if (!description.id.empty()) AddId(description.id, IdTarget{&object, nullptr, path}, path);
  AddComponents(description, object, path);
  // A child that is a failed template copy returns null, which is ignored here, so its siblings
  // are still built.
  for (const auto& child : description.children) Create(child, &object.GetTransform(), path);
  return &object;
}

GameObject* ObjectBuilder::CreateCopy(const ObjectDescription& description, Transform* parent,
                                      const std::string& parentPath) {
  const std::string& templatePath = description.templatePath;
  DecodeContext ctx(*problems_, file_);
  // The description's own path is used because the copy has no object, and maybe no name, yet.
  auto scope = ctx.EnterObject(description.path);
  if (!Resources::IsSafePath(templatePath)) {
    ctx.Problem("template path " + Quoted(templatePath) + " must be relative to the assets folder, without '..'");
    return nullptr;
  }
  // The stack lists the templates being built around this one. With "a" and "b" on it, a copy of
  // "a" inside "b" stops here instead of recursing without end.
  if (std::find(templateStack_.begin(), templateStack_.end(), templatePath) != templateStack_.end()) {
    ctx.Problem("template '" + templatePath + "' contains a copy of itself");
    return nullptr;
  }
  if (templateStack_.size() >= kMaxTemplateNesting) {
    ctx.Problem("templates nested deeper than " + std::to_string(kMaxTemplateNesting) + " levels");
    return nullptr;
  }
  TemplateRef loaded = Resources::LoadTemplate(templatePath, *problems_);
  auto source = std::dynamic_pointer_cast<const TemplateFile>(loaded);
  if (!source) {
    if (std::string why = Resources::FileProblem(templatePath + ".json"); !why.empty()) {
      ctx.Problem("missing template " + Quoted(templatePath) + " (" + why + ")");
    } else {
      ctx.Problem("template " + Quoted(templatePath) + " cannot be used: its file has problems");
    }
    return nullptr;
  }

  GameObject* root = nullptr;
  std::optional<ObjectBuilder> inner;
  // An id needs inner->Ids() further down, and the blueprint path leaves inner empty, so an id
  // forces the other branch. Validation, recording and copies nested in a template take it as
  // well.
  if (templateStack_.empty() && !record_ && !validateOnly_ && description.id.empty()) {
    // Nothing here needs the copy's ids or a record of its making: after the first copy, copies come from the
    // template's blueprint (a level holds hundreds of copies of a few templates).
    root = source->BuildInto(*world_, scene_, parent, *problems_);
  } else {
    std::vector<std::string> innerStack = templateStack_;
    innerStack.push_back(templatePath);
    inner.emplace(*world_, scene_, *problems_, source->FileName(), validateOnly_, std::move(innerStack));
    inner->SetRecord(record_);
    root = inner->Create(source->Root(), parent, "");
    // Runs while source still holds the template, since the inner queue points into its
    // descriptions. References inside the template are resolved against the inner builder's ids.
    inner->Finish();
  }
  if (!root) return nullptr;

  if (description.name) root->SetName(*description.name);
  ApplyObjectKeys(description, *root);
  // Built after SetName, because without a name of its own the copy goes by the template root's
  // name.
  std::string path = JoinPath(parentPath, root->Name());
  if (!description.id.empty()) {
    AddId(description.id, IdTarget{root, nullptr, path}, path);
    // With id "car", the template's "wheel" becomes "car/wheel" here.
    ids_.AddPrefixed(description.id, inner->Ids());
  }
  AddComponents(description, *root, path);
  // Comes after AddComponents, so an override can address a component just added to the root, and
  // before the children, so its path finds objects from the template and not those added by this
  // description.
  AddOverrides(description, *root, path);
  for (const auto& child : description.children) Create(child, &root->GetTransform(), path);
  return root;
}

void ApplyObjectKeys(const BuildRecord::Keys& keys, GameObject& object) {
  if (keys.tag) object.SetTag(*keys.tag);
  if (keys.layer) object.SetLayer(*keys.layer);
  if (keys.active) object.SetActive(*keys.active);
  Transform& transform = object.GetTransform();
  if (keys.position) transform.SetLocalPosition(*keys.position);
  if (keys.rotation) transform.SetLocalEulerAngles(*keys.rotation);
  if (keys.scale) transform.SetLocalScale(*keys.scale);
}

void ObjectBuilder::ApplyObjectKeys(const ObjectDescription& description, GameObject& object) {
  // Initialised by position, so the order must match the members of BuildRecord::Keys.
  const BuildRecord::Keys keys{description.tag,      description.layer,    description.active,
                               description.position, description.rotation, description.scale};
  // The inner builder shares this record and runs first: a template's position survives when the
  // copy sets just a tag, and is replaced when the copy sets a position.
  if (record_) {
    // The last value of each key is what the object ends up with.
    BuildRecord::Keys& kept = record_->keys[&object];
    if (keys.tag) kept.tag = keys.tag;
    if (keys.layer) kept.layer = keys.layer;
    if (keys.active) kept.active = keys.active;
    if (keys.position) kept.position = keys.position;
    if (keys.rotation) kept.rotation = keys.rotation;
    if (keys.scale) kept.scale = keys.scale;
  }
  // The qualifier picks the free function; the unqualified name would find this member.
  engine::ApplyObjectKeys(keys, object);
}

void ObjectBuilder::AddComponents(const ObjectDescription& description, GameObject& object, const std::string& path) {
  for (const auto& component : description.components) {
    if (!component.type) continue;
    Behaviour* added = object.AddComponent(*component.type);
    if (!component.id.empty()) AddId(component.id, IdTarget{&object, added, path}, path);
    // An enabled component queues no enabled value, so Finish changes that state just for a
    // disabled one.
    pending_.push_back(PendingFields{added, component.type, &component.fields, path,
                                     component.enabled ? std::nullopt : std::optional<bool>(false)});
  }
}

void ObjectBuilder::AddOverrides(const ObjectDescription& description, GameObject& root, const std::string& path) {
  for (const auto& override : description.overrides) {
    DecodeContext ctx(*problems_, file_);
    auto scope = ctx.EnterObject(path);
    GameObject* target = &root;
    std::string targetPath = path;
    size_t start = 0;
    // For "Body/Wheel" the first round takes "Body" and sets start to 5, the second takes "Wheel"
    // and sets start to 10, the length, which ends the loop. An empty path skips the loop and
    // means the root.
    while (target && start < override.path.size()) {
      size_t slash = override.path.find('/', start);
      std::string name = override.path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      start = slash == std::string::npos ? override.path.size() : slash + 1;
      Transform* child = target->GetTransform().Find(name);
      if (!child) {
        ctx.Problem("override path " + Quoted(override.path) + ": no child " + Quoted(name) + " under '" + targetPath + "'");
        target = nullptr;
        break;
      }
      target = &child->GetGameObject();
      targetPath += "/" + name;
    }
    if (!target) continue;
    Behaviour* component = nullptr;
    for (const auto& candidate : target->Components()) {
      if (candidate->Type() == override.type) {
        component = candidate.get();
        break;
      }
    }
    if (!component) {
      auto targetScope = ctx.EnterObject(targetPath);
      ctx.Problem("override: no " + override.componentName + " component here");
      continue;
    }
    pending_.push_back(PendingFields{component, override.type, &override.fields, targetPath, override.enabled});
  }
}

void ObjectBuilder::AddId(const std::string& id, IdTarget target, const std::string& path) {
  // The first holder keeps the id; the second object stays built but cannot be referenced by it.
  if (const IdTarget* existing = ids_.Find(id)) {
    DecodeContext ctx(*problems_, file_);
    auto scope = ctx.EnterObject(path);
    ctx.Problem("duplicate id " + Quoted(id) + " (also used by " + existing->objectPath + ")");
    return;
  }
  ids_.Add(id, std::move(target));
}

void ObjectBuilder::Finish() {
  DecodeContext ctx(*problems_, file_, &ids_, validateOnly_);
  for (const PendingFields& entry : pending_) {
    auto objectScope = ctx.EnterObject(entry.objectPath);
    auto componentScope = ctx.EnterComponent(entry.type->Name());
    for (const auto& [name, value] : entry.fields->items()) {
      const FieldInfo* field = entry.type->FindField(name);
      if (!field) continue;  // reported while parsing
      auto fieldScope = ctx.EnterField(name);
      // The count is tested before decoding and the bounds after, on the member that DecodeField
      // wrote in place. A number out of bounds is reported but stays in the member.
      if (!CheckEntryCount(*field, value, ctx)) continue;
      void* member = field->address(*entry.component);
      if (DecodeField(*field->type, value, ctx, member)) CheckBounds(*field, member, ctx);
      if (record_) record_->fields.push_back({entry.component, field});
    }
    if (entry.enabled) {
      entry.component->SetEnabled(*entry.enabled);
      if (record_) record_->enabled.push_back({entry.component, *entry.enabled});
    }
  }
  // The types' own rules, once every value of the file is in place (a rule may look at what a reference
  // names). A component given values twice (its own, then an override) is checked once.
  std::vector<const Behaviour*> checked;
  for (const PendingFields& entry : pending_) {
    if (entry.type->Checks().empty()) continue;
    if (std::find(checked.begin(), checked.end(), entry.component) != checked.end()) continue;
    checked.push_back(entry.component);
    auto objectScope = ctx.EnterObject(entry.objectPath);
    auto componentScope = ctx.EnterComponent(entry.type->Name());
    for (const TypeCheck& check : entry.type->Checks()) check(*entry.component, ctx);
  }
  // The ids are kept, as CreateCopy reads the inner builder's ids after this call.
  pending_.clear();
}

}  // namespace burrow::engine
