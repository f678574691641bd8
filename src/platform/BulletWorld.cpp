#include "platform/BulletWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/MemoryPool.h"
#include "platform/TriggerSphereBoxAlgorithm.h"

namespace burrow::platform {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kDefaultMargin = 0.04f;
// Pairs the cache has room for from the start: more than a long level ever has touching at once.
constexpr size_t kPresizedPairs = 4096;
// Contact manifolds and pair algorithms Bullet keeps in ready pools. The busiest shipped level has about 500 at
// once; past the pool Bullet takes more from the allocator. Bullet's default of 4096 each means clearing some 4 MB
// for every level's new world.
constexpr int kPooledContacts = 1024;
// A jump longer than this between two steps is an object put somewhere else, not one that travelled.
constexpr float kMaxSweepDistance = 40.f;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btTransform ToBt(const BulletPose& pose) {
  return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                     ToBt(pose.position));
}

enum class Kind : uint8_t { Proxy, Body };

// Meshes own their copied vertex and index data: Bullet only points at it.
struct MeshData {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

void SetBoxHalfExtents(btBoxShape& box, const glm::vec3& halfExtents) {
  glm::vec3 h = glm::abs(halfExtents);
  // Bullet keeps the margin inside the box; small boxes need a smaller one.
  float margin = std::min(kDefaultMargin, 0.1f * std::min(h.x, std::min(h.y, h.z)));
  box.setMargin(margin);
  box.setImplicitShapeDimensions(ToBt(h - glm::vec3(margin)));
}

struct Slot {
  Kind kind = Kind::Proxy;
  bool live = false;
  bool inWorld = false;
  bool awake = false;  // proxy on the awake list
  BulletProxyFlags flags;
  bool hasShape = false;  // bodies: has at least one child shape
  uint32_t user = 0;
  btTransform lastStepPose = btTransform::getIdentity();  // proxies: where the last step saw it
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<std::unique_ptr<MeshData>> meshes;
};

struct LayerFilter final : btOverlapFilterCallback {
  const uint32_t* masks = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    auto* a = static_cast<const Slot*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const Slot*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
    if (!a || !b || a->flags.group == b->flags.group) return false;
    if (!(masks[a->flags.layer] & (1u << b->flags.layer))) return false;
    if (a->kind == Kind::Proxy && b->kind == Kind::Proxy) return a->flags.trigger || b->flags.trigger;
    if (a->kind == Kind::Body && b->kind == Kind::Body) return a->hasShape && b->hasShape;
    const Slot* body = a->kind == Kind::Body ? a : b;
    const Slot* proxy = a->kind == Kind::Body ? b : a;
    return body->hasShape && !proxy->flags.trigger && !proxy->flags.onDynamicBody;
  }
};

void* PoolAllocate(size_t size) { return MemoryPool::Allocate(size); }
void PoolRelease(void* block) { MemoryPool::Release(block); }

// Proxy with proxy: a trigger pair, which only asks whether the two overlap.
bool DetectOnlyPair(const btCollisionObject* a, const btCollisionObject* b) {
  auto* x = static_cast<const Slot*>(a->getUserPointer());
  auto* y = static_cast<const Slot*>(b->getUserPointer());
  return x && y && x->kind == Kind::Proxy && y->kind == Kind::Proxy;
}

// Everything a fast proxy passed on its way from one step's pose to the next: pairs it would have touched.
struct SweptPairs final : btCollisionWorld::ConvexResultCallback {
  const Slot* mover = nullptr;
  const uint32_t* masks = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const Slot*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!other || other == mover || other->kind != Kind::Proxy || other->flags.group == mover->flags.group) return false;
    if (!mover->flags.trigger && !other->flags.trigger) return false;
    return (masks[mover->flags.layer] & (1u << other->flags.layer)) != 0;
  }
  // Leaving the closest fraction at 1 keeps every hit coming, not just the nearest.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    auto* other = static_cast<const Slot*>(result.m_hitCollisionObject->getUserPointer());
    out->emplace_back(mover->user, other->user);
    return m_closestHitFraction;
  }
};

// The distance a shape may move in one step and still overlap where it was: below it, the step's own
// detection sees whatever the shape passed.
float SelfOverlapDistance(const btCollisionShape& shape) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return 2.f * static_cast<const btSphereShape&>(shape).getRadius();
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    return 2.f * std::min(half.x(), std::min(half.y(), half.z()));
  }
  return -1.f;  // not convex: never swept
}

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPooledContacts;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledContacts;
  return info;
}

}  // namespace

struct BulletWorld::Impl {
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  TriggerSphereBoxAlgorithm::CreateFunc sphereBox{
      configuration.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), DetectOnlyPair};
  TriggerSphereBoxAlgorithm::CreateFunc boxSphere{
      configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), DetectOnlyPair};
  btCollisionDispatcher dispatcher{&configuration};
  btHashedOverlappingPairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  LayerFilter filter;
  uint32_t masks[32] = {};
  std::vector<std::unique_ptr<Slot>> slots;
  std::vector<Id> freeSlots;
  std::vector<Slot*> awake;  // proxies that moved or changed since the last step
  std::vector<std::pair<uint32_t, uint32_t>> swept;  // pairs found by sweeping fast proxies this step

  Impl() {
    PresizePairs();
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    std::fill(std::begin(masks), std::end(masks), ~0u);
    swept.reserve(64);  // a steady frame allocates nothing
    filter.masks = masks;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0.f, kGravity, 0.f));
    // Proxies sleep unless they moved, so only what moved pays for its bounds.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& slot : slots)
      if (slot && slot->inWorld) RemoveFromWorld(*slot);
  }

  // The pair cache grows (and rehashes) whenever more things touch than ever before, which would land in a
  // frame; it is grown to a level's worth up front instead, by adding and removing that many stand-in pairs.
  void PresizePairs() {
    std::vector<btBroadphaseProxy> standIns(2 * kPresizedPairs);
    for (size_t i = 0; i < standIns.size(); ++i) {
      standIns[i].m_uniqueId = static_cast<int>(i + 1);
      standIns[i].m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
      standIns[i].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    for (size_t i = 0; i < kPresizedPairs; ++i) pairs.addOverlappingPair(&standIns[2 * i], &standIns[2 * i + 1]);
    for (size_t i = 0; i < kPresizedPairs; ++i)
      pairs.removeOverlappingPair(&standIns[2 * i], &standIns[2 * i + 1], &dispatcher);
  }

  Slot& NewSlot(Id& id) {
    if (!freeSlots.empty()) {
      id = freeSlots.back();
      freeSlots.pop_back();
    } else {
      id = static_cast<Id>(slots.size());
      slots.push_back(std::make_unique<Slot>());
    }
    Slot& slot = *slots[static_cast<size_t>(id)];
    slot = Slot{};
    slot.live = true;
    return slot;
  }

  Slot& Get(Id id) const {
    assert(id >= 0 && static_cast<size_t>(id) < slots.size() && slots[static_cast<size_t>(id)]->live &&
           "unknown Bullet object");
    return *slots[static_cast<size_t>(id)];
  }

  void AddToWorld(Slot& slot) {
    if (slot.kind == Kind::Body) {
      world.addRigidBody(static_cast<btRigidBody*>(slot.object.get()), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    } else {
      world.addCollisionObject(slot.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      Wake(slot);
    }
    slot.inWorld = true;
  }

  void RemoveFromWorld(Slot& slot) {
    if (!slot.inWorld) return;
    if (slot.awake) {
      std::erase(awake, &slot);
      slot.awake = false;
    }
    if (slot.kind == Kind::Body) {
      world.removeRigidBody(static_cast<btRigidBody*>(slot.object.get()));
    } else {
      world.removeCollisionObject(slot.object.get());
    }
    slot.inWorld = false;
  }

  void Wake(Slot& slot) {
    slot.object->forceActivationState(ACTIVE_TAG);
    if (!slot.awake) {
      slot.awake = true;
      awake.push_back(&slot);
    }
  }

  // Null when the mesh has no whole triangle.
  std::unique_ptr<btCollisionShape> MakeShape(const BulletShape& shape, bool convexMesh,
                                              std::vector<std::unique_ptr<MeshData>>& meshes) {
    switch (shape.kind) {
      case BulletShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::fabs(shape.radius));
      case BulletShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(btVector3(1.f, 1.f, 1.f));
        SetBoxHalfExtents(*box, shape.halfExtents);
        return box;
      }
      case BulletShape::Kind::Mesh:
        break;
    }
    auto mesh = std::make_unique<MeshData>();
    mesh->vertices.reserve(shape.vertexCount * 3);
    for (size_t i = 0; i < shape.vertexCount; ++i) {
      glm::vec3 v = shape.vertices[i] * shape.meshScale;
      mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
    }
    for (size_t i = 0; i + 2 < shape.indexCount; i += 3) {
      const uint32_t* t = shape.indices + i;
      if (t[0] >= shape.vertexCount || t[1] >= shape.vertexCount || t[2] >= shape.vertexCount) continue;
      mesh->indices.insert(mesh->indices.end(), {static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2])});
    }
    if (mesh->indices.empty()) return nullptr;
    if (convexMesh) {
      // A dynamic body cannot be concave: it gets the hull of the mesh.
      auto hull = std::make_unique<btConvexHullShape>(mesh->vertices.data(), static_cast<int>(shape.vertexCount),
                                                      static_cast<int>(3 * sizeof(float)));
      return hull;
    }
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(shape.vertexCount), mesh->vertices.data(), static_cast<int>(3 * sizeof(float)));
    auto triangles = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    meshes.push_back(std::move(mesh));
    return triangles;
  }

  // A proxy that jumped further than its own size since the last step is swept along the way, so at any speed
  // it still meets what lay between.
  void SweepFastProxies() {
    swept.clear();
    for (Slot* slot : awake) {
      if (slot->kind != Kind::Proxy || !slot->inWorld || !slot->shape) continue;
      const btTransform& now = slot->object->getWorldTransform();
      const float reach = SelfOverlapDistance(*slot->shape);
      const btScalar moved = (now.getOrigin() - slot->lastStepPose.getOrigin()).length();
      if (reach > 0.f && moved > reach && moved <= kMaxSweepDistance) {
        SweptPairs collector;
        collector.mover = slot;
        collector.masks = masks;
        collector.out = &swept;
        world.convexSweepTest(static_cast<const btConvexShape*>(slot->shape.get()), slot->lastStepPose, now, collector);
      }
      slot->lastStepPose = now;
    }
  }

  void ApplyProxyFlags(Slot& slot) {
    int collisionFlags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (slot.flags.trigger || slot.flags.onDynamicBody) collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    slot.object->setCollisionFlags(collisionFlags);
  }
};

namespace {
// Bullet's objects and caches come from the game's pool too, when the program uses it; set before Bullet makes
// anything, so every block it frees is one the pool gave it.
bool RoutePhysicsMemory() {
  static const bool routed = [] {
    if (MemoryPool::InUse()) btAlignedAllocSetCustom(PoolAllocate, PoolRelease);
    return true;
  }();
  return routed;
}
}  // namespace

BulletWorld::BulletWorld() : impl_((RoutePhysicsMemory(), std::make_unique<Impl>())) {}

BulletWorld::~BulletWorld() = default;

void BulletWorld::SetLayerMasks(const uint32_t (&masks)[32]) {
  if (std::equal(std::begin(masks), std::end(masks), std::begin(impl_->masks))) return;
  std::copy(std::begin(masks), std::end(masks), std::begin(impl_->masks));
  // Pairs already found were judged by the old matrix: have every pair found again.
  for (auto& slot : impl_->slots) {
    if (!slot->live || !slot->inWorld) continue;
    impl_->RemoveFromWorld(*slot);
    impl_->AddToWorld(*slot);
  }
}

// ---- proxies ----------------------------------------------------------------------------------------

BulletWorld::Id BulletWorld::AddProxy(const BulletShape& shape, const BulletPose& pose, const BulletProxyFlags& flags,
                                      uint32_t user) {
  assert(flags.layer >= 0 && flags.layer < 32 && "layers are 0..31");
  Id id = kNone;
  Slot& slot = impl_->NewSlot(id);
  slot.kind = Kind::Proxy;
  slot.flags = flags;
  slot.user = user;
  slot.object = std::make_unique<btCollisionObject>();
  slot.object->setUserPointer(&slot);
  slot.object->setWorldTransform(ToBt(pose));
  slot.lastStepPose = ToBt(pose);
  impl_->ApplyProxyFlags(slot);
  slot.shape = impl_->MakeShape(shape, false, slot.meshes);
  if (slot.shape) {
    slot.object->setCollisionShape(slot.shape.get());
    impl_->AddToWorld(slot);
  }
  return id;
}

void BulletWorld::RemoveProxy(Id id) {
  Slot& slot = impl_->Get(id);
  assert(slot.kind == Kind::Proxy && "not a proxy");
  impl_->RemoveFromWorld(slot);
  slot = Slot{};
  impl_->freeSlots.push_back(id);
}

BulletWorld::Id BulletWorld::UpdateProxyShape(Id id, const BulletShape& shape) {
  Slot& slot = impl_->Get(id);
  if (slot.shape && shape.kind == BulletShape::Kind::Sphere && slot.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    static_cast<btSphereShape*>(slot.shape.get())->setUnscaledRadius(std::fabs(shape.radius));
  } else if (slot.shape && shape.kind == BulletShape::Kind::Box &&
             slot.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    SetBoxHalfExtents(*static_cast<btBoxShape*>(slot.shape.get()), shape.halfExtents);
  } else {
    impl_->RemoveFromWorld(slot);
    slot.meshes.clear();
    slot.shape = impl_->MakeShape(shape, false, slot.meshes);
    if (!slot.shape) return id;
    slot.object->setCollisionShape(slot.shape.get());
    impl_->AddToWorld(slot);
    return id;
  }
  if (slot.inWorld) {
    impl_->world.updateSingleAabb(slot.object.get());
    impl_->Wake(slot);
  }
  return id;
}

void BulletWorld::SetProxyFlags(Id id, const BulletProxyFlags& flags) {
  Slot& slot = impl_->Get(id);
  slot.flags = flags;
  impl_->ApplyProxyFlags(slot);
  if (!slot.inWorld) return;
  // The broadphase judged the old pairs by the old flags.
  impl_->RemoveFromWorld(slot);
  impl_->AddToWorld(slot);
}

void BulletWorld::SetProxyPose(Id id, const BulletPose& pose) {
  Slot& slot = impl_->Get(id);
  slot.object->setWorldTransform(ToBt(pose));
  if (!slot.inWorld) return;
  impl_->world.updateSingleAabb(slot.object.get());
  impl_->Wake(slot);
}

// ---- bodies -----------------------------------------------------------------------------------------

BulletWorld::Id BulletWorld::AddBody(const BulletShape* shapes, size_t shapeCount, const BulletPose& pose, float mass,
                                     bool useGravity, int layer, uint32_t group) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  Id id = kNone;
  Slot& slot = impl_->NewSlot(id);
  slot.kind = Kind::Body;
  slot.flags.layer = layer;
  slot.flags.group = group;
  auto compound = std::make_unique<btCompoundShape>();
  for (size_t i = 0; i < shapeCount; ++i) {
    auto child = impl_->MakeShape(shapes[i], true, slot.meshes);
    if (!child) continue;
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(shapes[i].offset)), child.get());
    slot.children.push_back(std::move(child));
  }
  slot.hasShape = !slot.children.empty();
  mass = std::max(mass, 1e-4f);
  btVector3 inertia(1.f, 1.f, 1.f);
  if (slot.hasShape) {
    compound->calculateLocalInertia(mass, inertia);
  } else {
    inertia *= 0.4f * mass * 0.25f;  // a solid ball of half a metre
  }
  slot.shape = std::move(compound);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, slot.shape.get(), inertia);
  info.m_startWorldTransform = ToBt(pose);
  info.m_angularDamping = 0.05f;
  slot.object = std::make_unique<btRigidBody>(info);
  slot.object->setUserPointer(&slot);
  if (!slot.hasShape) slot.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  impl_->AddToWorld(slot);
  SetBodyGravity(id, useGravity);
  ++bodyCount_;
  return id;
}

void BulletWorld::RemoveBody(Id id) {
  Slot& slot = impl_->Get(id);
  assert(slot.kind == Kind::Body && "not a body");
  impl_->RemoveFromWorld(slot);
  slot = Slot{};
  impl_->freeSlots.push_back(id);
  --bodyCount_;
}

BulletPose BulletWorld::BodyPose(Id id) const {
  const btTransform& t = impl_->Get(id).object->getWorldTransform();
  btQuaternion q = t.getRotation();
  return BulletPose{FromBt(t.getOrigin()), glm::quat(q.w(), q.x(), q.y(), q.z())};
}

void BulletWorld::SetBodyPose(Id id, const BulletPose& pose) {
  Slot& slot = impl_->Get(id);
  slot.object->setWorldTransform(ToBt(pose));
  static_cast<btRigidBody*>(slot.object.get())->setInterpolationWorldTransform(ToBt(pose));
  slot.object->activate(true);
  if (slot.inWorld) impl_->world.updateSingleAabb(slot.object.get());
}

glm::vec3 BulletWorld::BodyVelocity(Id id) const {
  return FromBt(static_cast<const btRigidBody*>(impl_->Get(id).object.get())->getLinearVelocity());
}

void BulletWorld::SetBodyVelocity(Id id, const glm::vec3& velocity) {
  auto* body = static_cast<btRigidBody*>(impl_->Get(id).object.get());
  body->setLinearVelocity(ToBt(velocity));
  body->activate(true);
}

void BulletWorld::ApplyBodyForce(Id id, const glm::vec3& force) {
  auto* body = static_cast<btRigidBody*>(impl_->Get(id).object.get());
  body->applyCentralForce(ToBt(force));
  body->activate(true);
}

void BulletWorld::SetBodyGravity(Id id, bool useGravity) {
  auto* body = static_cast<btRigidBody*>(impl_->Get(id).object.get());
  int flags = body->getFlags();
  body->setFlags(useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(btVector3(0.f, useGravity ? kGravity : 0.f, 0.f));
  body->activate(true);
}

void BulletWorld::SetBodyMass(Id id, float mass) {
  Slot& slot = impl_->Get(id);
  auto* body = static_cast<btRigidBody*>(slot.object.get());
  mass = std::max(mass, 1e-4f);
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
  if (slot.hasShape) slot.shape->calculateLocalInertia(mass, inertia);
  body->setMassProps(mass, inertia);
  body->updateInertiaTensor();
  body->activate(true);
}

void BulletWorld::SetBodyLayer(Id id, int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  Slot& slot = impl_->Get(id);
  if (slot.flags.layer == layer) return;
  slot.flags.layer = layer;
  impl_->RemoveFromWorld(slot);
  impl_->AddToWorld(slot);
}

bool BulletWorld::IsBodyAwake(Id id) const { return impl_->Get(id).object->isActive(); }

// ---- stepping ---------------------------------------------------------------------------------------

void BulletWorld::Step(float dt) {
  assert(dt > 0.f && "the physics step must be positive");
  if (bodyCount_ > 0) {
    impl_->world.stepSimulation(dt, 0, dt);
  } else {
    impl_->world.performDiscreteCollisionDetection();
  }
  impl_->SweepFastProxies();
  // What did not move keeps its contacts; the narrowphase skips pairs where neither side is awake.
  for (Slot* slot : impl_->awake) {
    slot->object->forceActivationState(ISLAND_SLEEPING);
    slot->awake = false;
  }
  impl_->awake.clear();
}

void BulletWorld::CollectTriggerContacts(std::vector<std::pair<uint32_t, uint32_t>>& out) const {
  out.clear();
  btCollisionDispatcher& dispatcher = impl_->dispatcher;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    auto* a = static_cast<const Slot*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<const Slot*>(manifold->getBody1()->getUserPointer());
    if (!a || !b || a->kind != Kind::Proxy || b->kind != Kind::Proxy) continue;
    if (!a->flags.trigger && !b->flags.trigger) continue;
    for (int p = 0, points = manifold->getNumContacts(); p < points; ++p) {
      if (manifold->getContactPoint(p).getDistance() < 0.f) {
        out.emplace_back(a->user, b->user);
        break;
      }
    }
  }
  out.insert(out.end(), impl_->swept.begin(), impl_->swept.end());
}

}  // namespace burrow::platform
