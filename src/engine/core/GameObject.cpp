/*
 * Implements the parts of a scene object that reach beyond it: tag and layer changes raise
 * process-wide counters, activation is passed to the world, and new behaviours are bound,
 * registered and possibly activated.
 */
#include "engine/core/GameObject.h"

#include <atomic>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {

namespace {

// Relaxed order is enough to count changes without losing any, but it does not publish other data
// between threads.
std::atomic<uint64_t> gTaggedSetVersion{0};
std::atomic<uint64_t> gLayerVersion{0};

}  // namespace

uint64_t GameObject::TaggedSetVersion() { return gTaggedSetVersion.load(std::memory_order_relaxed); }

void GameObject::NoteTaggedSetChanged() { gTaggedSetVersion.fetch_add(1, std::memory_order_relaxed); }

uint64_t GameObject::LayerVersion() { return gLayerVersion.load(std::memory_order_relaxed); }

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  if (layer == layer_) return;
  layer_ = layer;
  gLayerVersion.fetch_add(1, std::memory_order_relaxed);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  NoteTaggedSetChanged();
}

void GameObject::SetActive(bool active) { world_->SetActive(*this, active); }

Behaviour* GameObject::AddComponent(const TypeInfo& type) {
  auto component = type.Create();
  Behaviour* raw = component.get();
  Attach(std::move(component), &type, type.Hooks());
  return raw;
}

void GameObject::Attach(std::unique_ptr<Behaviour> component, const TypeInfo* type, uint32_t hooks) {
  Behaviour& b = *component;
  b.object_ = this;
  // Behaviours built in code arrive without a type, so it is looked up by their dynamic C++ class.
  b.type_ = type ? type : TypeRegistry::Instance().FindByCppType(typeid(b));
  b.hooks_ = hooks;
  world_->RegisterComponent(b);
  // Stored before activation, so a component lookup made during it finds the new behaviour. Moving
  // the pointer leaves b valid.
  components_.push_back(std::move(component));
  if (activeInHierarchy_) world_->ActivateBehaviour(b);
}

}  // namespace burrow::engine
