/*
 * Mirrors enabled colliders and rigid bodies into Bullet and turns its contacts into trigger enter
 * and exit calls. Components register into reusable entries and keep an entry index; later changes
 * only set flags on those entries. Each step uploads the layer masks if needed, syncs colliders
 * before bodies, simulates, writes poses back, then compares sorted pair lists and fires callbacks
 * last. Entry indices can be reused, so pairs also carry serials that tell an old occupant from a
 * new one.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Rigidbody.h"

namespace burrow::engine {
namespace {

using platform::BulletWorld;

// Starting capacity only; the lists can still grow past it.
constexpr size_t kReservedPairs = 64;

// Positions match within about 1e-5 units and rotations within roughly 0.003 radians. The absolute
// value is needed because a quaternion and its negation are the same rotation.
bool SamePose(const platform::BulletPose& a, const platform::BulletPose& b) {
  glm::vec3 d = a.position - b.position;
  return glm::dot(d, d) < 1e-10f && std::abs(glm::dot(a.rotation, b.rotation)) > 1.f - 1e-6f;
}

bool operator==(const platform::BulletProxyFlags& a, const platform::BulletProxyFlags& b) {
  return a.trigger == b.trigger && a.onDynamicBody == b.onDynamicBody && a.layer == b.layer && a.group == b.group;
}

}  // namespace

const SystemKind PhysicsWorld::kKind{"physics"};

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(&kKind), world_(&world) {
  current_.reserve(kReservedPairs);
  previous_.reserve(kReservedPairs);
  events_.reserve(kReservedPairs);
  contacts_.reserve(kReservedPairs);
}

// Components still registered lose their back pointers, so a later Rigidbody::OnDisable sees a
// null physics_ and does not call into a destroyed system.
PhysicsWorld::~PhysicsWorld() {
  for (ColliderEntry& entry : entries_)
    if (entry.collider) {
      entry.collider->physics_ = nullptr;
      entry.collider->physicsEntry_ = -1;
    }
  for (BodyEntry& entry : bodies_)
    if (entry.rigidbody) {
      entry.rigidbody->physics_ = nullptr;
      entry.rigidbody->physicsBody_ = -1;
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* existing = Find(world)) return *existing;
  auto system = std::make_unique<PhysicsWorld>(world);
  // Taken before the move: ownership passes to the world, but the object stays at the same
  // address.
  PhysicsWorld& physics = *system;
  world.SetSystem(SystemSlot::Physics, std::move(system));
  return physics;
}

PhysicsWorld* PhysicsWorld::Find(const World& world) {
  return SystemAs<PhysicsWorld>(world.GetSystem(SystemSlot::Physics));
}

// ---- the step -------------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float step) {
  const LayerMatrix& layers = world_->Local<LayerMatrix>();
  // matrixVersion_ starts at 0 and a matrix at 1, so the first step uploads the masks even if no
  // layer setting was ever changed.
  if (matrixVersion_ != layers.Version()) {
    matrixVersion_ = layers.Version();
    uint32_t masks[LayerMatrix::kLayerCount];
    for (int layer = 0; layer < LayerMatrix::kLayerCount; ++layer) masks[layer] = layers.Mask(layer);
    bullet_.SetLayerMasks(masks);
  }
  // 1. bring Bullet up to date with what game code moved or changed
  SyncColliders();
  // Must follow SyncColliders, because attaching a collider can mark its body dirty and dirty
  // bodies are rebuilt here.
  SyncBodies();
  // Change flags are cleared only after both syncs, since a collider and a body on one object read
  // the same transform. Clearing inside the first sync would hide the move from the second.
  for (const ColliderEntry& entry : entries_)
    if (entry.collider) entry.transform->ClearChanged();
  for (const BodyEntry& entry : bodies_)
    if (entry.rigidbody) entry.rigidbody->GetTransform().ClearChanged();
  // 2. simulate
  bullet_.Step(step);
  // 3. dynamic bodies move their objects
  WriteBackBodies();
  // 4. who touches whom now, and what changed since the last step
  FindPairs();
  // Callbacks may register or remove components, which can reallocate or free entries, so they run
  // once the loops over entries are done.
  Dispatch();
}

// The order within an entry matters: attaching finds the body, the flags depend on that body, and
// a new proxy is created with the finished flags.
void PhysicsWorld::SyncColliders() {
  bool attachAll = attachmentsDirty_;
  attachmentsDirty_ = false;
  // After a sync every entry's flags hold its object's layer (new entries get their flags on the first one),
  // so while no object changed layer there is nothing to compare.
  const uint64_t layerVersion = GameObject::LayerVersion();
  const bool layersMoved = layerVersion != syncedLayerVersion_;
  syncedLayerVersion_ = layerVersion;
  for (size_t i = 0; i < entries_.size(); ++i) {
    ColliderEntry& entry = entries_[i];
    if (!entry.collider) continue;
    if (attachAll || entry.needsAttach) Attach(entry);
    if (layersMoved && entry.collider->GetGameObject().Layer() != entry.flags.layer) entry.needsFlags = true;
    if (entry.needsFlags) {
      entry.needsFlags = false;
      platform::BulletProxyFlags flags = FlagsFor(entry);
      if (!(flags == entry.flags)) {
        entry.flags = flags;
        // An entry without a proxy just stores the flags; BuildProxy below hands them to AddProxy.
        if (entry.proxy != BulletWorld::kNone) bullet_.SetProxyFlags(entry.proxy, flags);
      }
    }
    // BuildProxy also refreshes scale and pose, so a transform change needs no further handling in
    // this case.
    if (entry.proxy == BulletWorld::kNone || entry.needsShape) {
      entry.needsShape = false;
      BuildProxy(entry);
    } else if (entry.transform->HasChanged()) {
      Vec3 scale = entry.transform->LossyScale();
      // Scale is part of the shape while position and rotation are part of the pose, so a plain
      // move does not refill the shape.
      if (scale != entry.scale) {
        entry.scale = scale;
        platform::BulletShape shape;
        entry.collider->FillShape(shape, scale);
        bullet_.UpdateProxyShape(entry.proxy, shape);
      }
      bullet_.SetProxyPose(entry.proxy, ProxyPose(entry));
    }
  }
}

// Rebuilds dirty bodies, and for the others sends over poses set by game code. Kinematic bodies
// have no Bullet body, so apart from dropping their pending force nothing is done for them here.
void PhysicsWorld::SyncBodies() {
  for (BodyEntry& entry : bodies_) {
    Rigidbody* rigidbody = entry.rigidbody;
    if (!rigidbody) continue;
    if (entry.dirty) {
      RebuildBody(entry);
    } else if (entry.bullet != BulletWorld::kNone) {
      Transform& t = rigidbody->GetTransform();
      if (t.HasChanged()) {
        platform::BulletPose pose{t.Position(), t.Rotation()};
        // The change may stem from the last write-back rather than from game code. Comparing with
        // the written pose avoids sending Bullet its own result.
        if (!SamePose(pose, entry.written)) {
          bullet_.SetBodyPose(entry.bullet, pose);
          entry.written = pose;
        }
      }
      bullet_.SetBodyLayer(entry.bullet, rigidbody->GetGameObject().Layer());
    }
    // Comes after the rebuild, so a force added before the Bullet body existed still reaches it in
    // its first step.
    if (entry.bullet != BulletWorld::kNone && rigidbody->pendingForce_ != Vec3(0.f))
      bullet_.ApplyBodyForce(entry.bullet, rigidbody->pendingForce_);
    // Cleared even when nothing was applied, so a force counts for one step and does not pile up
    // while there is no body.
    rigidbody->pendingForce_ = Vec3(0.f);
  }
}

void PhysicsWorld::WriteBackBodies() {
  for (BodyEntry& entry : bodies_) {
    // A sleeping body has not moved, so its transform is left untouched.
    if (!entry.rigidbody || entry.bullet == BulletWorld::kNone || !bullet_.IsBodyAwake(entry.bullet)) continue;
    platform::BulletPose pose = bullet_.BodyPose(entry.bullet);
    entry.written = pose;
    entry.rigidbody->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
  }
}

// Turns Bullet's contacts, given as entry indices, into a sorted list without duplicates. Serials
// 7 and 3 give the key 3 << 32 | 7 whichever side is reported first, with a naming the entry of
// serial 3. Equal keys end up side by side after sorting, which std::unique relies on, and
// Dispatch needs the same order for its walks.
void PhysicsWorld::FindPairs() {
  bullet_.CollectTriggerContacts(contacts_);
  current_.clear();
  for (const auto& [first, second] : contacts_) {
    const ColliderEntry& x = entries_[first];
    const ColliderEntry& y = entries_[second];
    if (!x.collider || !y.collider) continue;
    Pair pair;
    bool xFirst = x.serial < y.serial;
    pair.a = xFirst ? first : second;
    pair.b = xFirst ? second : first;
    uint64_t lo = xFirst ? x.serial : y.serial;
    uint64_t hi = xFirst ? y.serial : x.serial;
    pair.key = lo << 32 | hi;
    current_.push_back(pair);
  }
  std::sort(current_.begin(), current_.end(), [](const Pair& l, const Pair& r) { return l.key < r.key; });
  current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& l, const Pair& r) { return l.key == r.key; }),
                 current_.end());
}

// Compares this step's pairs with the last step's. With keys {10, 20} before and {20, 30} now, 10
// yields an exit and 30 an enter, while 20 yields nothing. Both walks advance j only forwards, so
// the cost is linear in the list lengths.
void PhysicsWorld::Dispatch() {
  events_.clear();
  // Both lists are sorted by key: one walk finds what vanished, a second what is new.
  for (size_t i = 0, j = 0; i < previous_.size(); ++i) {
    while (j < current_.size() && current_[j].key < previous_[i].key) ++j;
    bool still = j < current_.size() && current_[j].key == previous_[i].key;
    // Pairs of a collider that went away end silently.
    if (!still && PairValid(previous_[i])) events_.push_back(Event{previous_[i], false});
  }
  for (size_t i = 0, j = 0; i < current_.size(); ++i) {
    while (j < previous_.size() && previous_[j].key < current_[i].key) ++j;
    // No validity check is needed here: FindPairs has just dropped contacts with empty entries,
    // and Fire checks again before calling.
    if (j >= previous_.size() || previous_[j].key != current_[i].key) events_.push_back(Event{current_[i], true});
  }
  // Swapped before any callback runs, so TouchingPairCount() called from one already reports this
  // step's pairs. The events hold their own copies of the pairs.
  previous_.swap(current_);
  for (size_t i = 0; i < events_.size(); ++i) Fire(events_[i]);
}

// Tells whether both entries still hold the colliders the pair was made for. If entry 4 held
// serial 9 and was freed and reused under serial 12, its collider is set again but the serial no
// longer matches the key. Without that test the newcomer would receive its predecessor's events.
bool PhysicsWorld::PairValid(const Pair& pair) const {
  if (pair.a >= entries_.size() || pair.b >= entries_.size()) return false;
  const ColliderEntry& a = entries_[pair.a];
  const ColliderEntry& b = entries_[pair.b];
  return a.collider && b.collider && a.serial == static_cast<uint32_t>(pair.key >> 32) &&
         b.serial == static_cast<uint32_t>(pair.key);
}

// Tells the object of the first-registered collider, then the other. A callback can destroy
// objects, disable colliders or add new ones, so nothing fetched before a call is reused after it
// without a new lookup.
void PhysicsWorld::Fire(const Event& event) {
  auto notify = [&](uint32_t self, uint32_t other) {
    if (!PairValid(event.pair)) return;
    GameObject& target = entries_[self].collider->GetGameObject();
    // The object is reached through a handle, resolved anew for each behaviour, since a raw
    // pointer would dangle if a callback destroyed it.
    ObjectRef handle(&target);
    size_t count = target.Components().size();  // behaviours added by a callback hear from the next pair on
    for (size_t i = 0; i < count; ++i) {
      if (!PairValid(event.pair)) return;
      GameObject* object = handle.Get();
      // The component list may also have shrunk below the count taken at the start.
      if (!object || i >= object->Components().size()) return;
      Behaviour& behaviour = *object->Components()[i];
      // Looked up by index each time, because a registration during a callback can reallocate
      // entries_.
      Collider& otherCollider = *entries_[other].collider;
      if (event.enter) {
        behaviour.OnTriggerEnter(otherCollider);
      } else {
        behaviour.OnTriggerExit(otherCollider);
      }
    }
  };
  notify(event.pair.a, event.pair.b);
  notify(event.pair.b, event.pair.a);
}

void PhysicsWorld::OnObjectDestroyed(GameObject& /*object*/) {
  // Nothing to do: the object's colliders and bodies left through OnDisable before it was destroyed.
}

// ---- colliders ------------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  // No Bullet call is made here. The fresh entry has needsAttach set and no proxy, so the next
  // SyncColliders attaches it and builds the proxy.
  assert(!collider.physics_ && "collider registered twice");
  uint32_t index;
  if (!freeEntries_.empty()) {
    index = freeEntries_.back();
    freeEntries_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  ColliderEntry& entry = entries_[index];
  entry = ColliderEntry{};
  entry.collider = &collider;
  entry.transform = &collider.GetTransform();
  // A reused entry gets a new serial as well, so pair order follows registration order and not the
  // position in entries_.
  entry.serial = nextSerial_++;
  // Zero is the serial of a free entry, so it is skipped when the counter wraps.
  if (nextSerial_ == 0) nextSerial_ = 1;
  collider.physics_ = this;
  collider.physicsEntry_ = static_cast<int>(index);
  ++colliderCount_;
}

void PhysicsWorld::Unregister(Collider& collider) {
  assert(collider.physics_ == this && "collider not registered here");
  auto index = static_cast<uint32_t>(collider.physicsEntry_);
  ColliderEntry& entry = entries_[index];
  // Has to run before the entry is reset, as it reads the collider and the body index. The body is
  // then rebuilt without this shape.
  MarkOwnBodyDirty(entry);
  if (entry.proxy != BulletWorld::kNone) bullet_.RemoveProxy(entry.proxy);
  entry = ColliderEntry{};
  entry.collider = nullptr;
  freeEntries_.push_back(index);
  collider.physics_ = nullptr;
  collider.physicsEntry_ = -1;
  --colliderCount_;
}

// Only flags the work, so several changes between two steps cost one rebuild. The shape may exist
// twice, in the collider's proxy and in its object's Bullet body, hence both are marked.
void PhysicsWorld::ShapeChanged(Collider& collider) {
  assert(collider.physics_ == this && "collider not registered here");
  ColliderEntry& entry = entries_[static_cast<size_t>(collider.physicsEntry_)];
  entry.needsShape = true;
  MarkOwnBodyDirty(entry);
}

void PhysicsWorld::FlagsChanged(Collider& collider) {
  assert(collider.physics_ == this && "collider not registered here");
  ColliderEntry& entry = entries_[static_cast<size_t>(collider.physicsEntry_)];
  entry.needsFlags = true;
  // Switching a collider to or from trigger decides whether RebuildBody includes its shape.
  MarkOwnBodyDirty(entry);
}

// Stores the body's entry index, or -1 if there is no body or it is not registered with this
// system. Flags are recomputed because both the group and the dynamic bit follow from the body.
void PhysicsWorld::Attach(ColliderEntry& entry) {
  entry.needsAttach = false;
  Rigidbody* rigidbody = entry.collider->AttachedRigidbody();
  entry.body = rigidbody && rigidbody->physics_ == this ? rigidbody->physicsBody_ : -1;
  entry.needsFlags = true;
  MarkOwnBodyDirty(entry);
}

// The group is the slot index of the body's object, or of the collider's own object if it has no
// body. Colliders on slots 8 and 9 attached to a body on slot 5 all get group 5, the same number
// RebuildBody gives the Bullet body.
platform::BulletProxyFlags PhysicsWorld::FlagsFor(const ColliderEntry& entry) const {
  platform::BulletProxyFlags flags;
  GameObject& object = entry.collider->GetGameObject();
  flags.trigger = entry.collider->IsTrigger();
  flags.layer = object.Layer();
  flags.group = object.Slot().index;
  if (entry.body >= 0) {
    const Rigidbody* rigidbody = bodies_[static_cast<size_t>(entry.body)].rigidbody;
    if (rigidbody) {
      flags.onDynamicBody = !rigidbody->IsKinematic();
      flags.group = rigidbody->GetGameObject().Slot().index;
    }
  }
  return flags;
}

platform::BulletPose PhysicsWorld::ProxyPose(const ColliderEntry& entry) const {
  return platform::BulletPose{entry.transform->TransformPoint(entry.collider->Center()), entry.transform->Rotation()};
}

void PhysicsWorld::BuildProxy(ColliderEntry& entry) {
  entry.scale = entry.transform->LossyScale();
  platform::BulletShape shape;
  entry.collider->FillShape(shape, entry.scale);
  platform::BulletPose pose = ProxyPose(entry);
  if (entry.proxy == BulletWorld::kNone) {
    // Contacts come back with this number and FindPairs uses it to index entries_. It requires
    // that entry is an element of that vector, and unlike a pointer it stays valid when the vector
    // grows.
    auto user = static_cast<uint32_t>(&entry - entries_.data());
    entry.proxy = bullet_.AddProxy(shape, pose, entry.flags, user);
  } else {
    bullet_.UpdateProxyShape(entry.proxy, shape);
    bullet_.SetProxyPose(entry.proxy, pose);
  }
}

// Marks the body only if it sits on the collider's own object, since RebuildBody gathers shapes
// from that object alone. Comparing the objects also covers an index that has gone stale since the
// last attach: the entry may be free or belong to another body by now.
void PhysicsWorld::MarkOwnBodyDirty(const ColliderEntry& entry) {
  if (entry.body < 0 || static_cast<size_t>(entry.body) >= bodies_.size()) return;
  BodyEntry& body = bodies_[static_cast<size_t>(entry.body)];
  if (body.rigidbody && &body.rigidbody->GetGameObject() == &entry.collider->GetGameObject()) body.dirty = true;
}

// ---- rigid bodies ---------------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody& rigidbody) {
  assert(!rigidbody.physics_ && "rigid body registered twice");
  uint32_t index;
  if (!freeBodies_.empty()) {
    index = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    index = static_cast<uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  // A default entry is dirty, so the next SyncBodies creates the Bullet body. Colliders look for
  // their body again because this one may now be the one they attach to.
  bodies_[index] = BodyEntry{};
  bodies_[index].rigidbody = &rigidbody;
  rigidbody.physics_ = this;
  rigidbody.physicsBody_ = static_cast<int>(index);
  attachmentsDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& rigidbody) {
  assert(rigidbody.physics_ == this && "rigid body not registered here");
  auto index = static_cast<uint32_t>(rigidbody.physicsBody_);
  BodyEntry& entry = bodies_[index];
  if (entry.bullet != BulletWorld::kNone) {
    // Saved before the Bullet body goes, so Velocity() still answers while disabled and the next
    // RebuildBody starts from it.
    rigidbody.velocity_ = bullet_.BodyVelocity(entry.bullet);
    bullet_.RemoveBody(entry.bullet);
  }
  entry = BodyEntry{};
  entry.rigidbody = nullptr;
  freeBodies_.push_back(index);
  rigidbody.physics_ = nullptr;
  rigidbody.physicsBody_ = -1;
  attachmentsDirty_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rigidbody) {
  assert(rigidbody.physics_ == this && "rigid body not registered here");
  bodies_[static_cast<size_t>(rigidbody.physicsBody_)].dirty = true;
  attachmentsDirty_ = true;  // kinematic or not decides how its colliders behave
}

// The rigid body must be registered, as its index is used unchecked; Rigidbody calls this only
// with physics_ set. The stored velocity answers for kinematic bodies and those not built yet.
Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rigidbody) const {
  const BodyEntry& entry = bodies_[static_cast<size_t>(rigidbody.physicsBody_)];
  return entry.bullet != BulletWorld::kNone ? bullet_.BodyVelocity(entry.bullet) : rigidbody.velocity_;
}

// On false nothing is lost: Rigidbody::SetVelocity has already stored the value, and RebuildBody
// applies it once a body is made.
bool PhysicsWorld::SetBodyVelocity(Rigidbody& rigidbody, const Vec3& velocity) {
  const BodyEntry& entry = bodies_[static_cast<size_t>(rigidbody.physicsBody_)];
  if (entry.bullet == BulletWorld::kNone) return false;
  bullet_.SetBodyVelocity(entry.bullet, velocity);
  return true;
}

// Replaces the Bullet body with one made from the current settings and shapes, carrying the
// velocity across through velocity_. A body that has become kinematic is removed and not replaced,
// which leaves its movement to game code.
void PhysicsWorld::RebuildBody(BodyEntry& entry) {
  Rigidbody& rigidbody = *entry.rigidbody;
  entry.dirty = false;
  if (entry.bullet != BulletWorld::kNone) {
    rigidbody.velocity_ = bullet_.BodyVelocity(entry.bullet);
    bullet_.RemoveBody(entry.bullet);
    entry.bullet = BulletWorld::kNone;
  }
  if (rigidbody.IsKinematic()) return;
  GameObject& object = rigidbody.GetGameObject();
  Transform& t = object.GetTransform();
  Vec3 scale = t.LossyScale();
  bodyShapes_.clear();
  for (const auto& component : object.Components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    // Takes just the solid colliders registered with this system; triggers would otherwise block
    // movement.
    if (!collider || collider->physics_ != this || collider->IsTrigger()) continue;
    platform::BulletShape shape;
    collider->FillShape(shape, scale);
    // The body's pose carries no scale, so the offset must: centre (1, 0, 0) at scale 2 becomes
    // (2, 0, 0).
    shape.offset = collider->Center() * scale;
    bodyShapes_.push_back(shape);
  }
  platform::BulletPose pose{t.Position(), t.Rotation()};
  entry.bullet = bullet_.AddBody(bodyShapes_.data(), bodyShapes_.size(), pose, rigidbody.Mass(), rigidbody.UseGravity(),
                                 object.Layer(), object.Slot().index);
  // Recorded so that the next sync does not take this pose for a move by game code.
  entry.written = pose;
  bullet_.SetBodyVelocity(entry.bullet, rigidbody.velocity_);
}

}  // namespace burrow::engine
