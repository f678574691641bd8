#pragma once
// The world's physics system. Each fixed step: game-moved colliders and bodies are synced to Bullet (only
// transforms whose HasChanged() is set, which it then clears), Bullet steps, dynamic bodies are written
// back to their transforms, and trigger pairs are compared with the previous step's:
//  - a pair is a trigger collider really penetrating any other collider (not of the same object or the
//    same rigid body) on layers that touch;
//  - vanished pairs fire OnTriggerExit, then new pairs fire OnTriggerEnter, each list ordered by the
//    colliders' registration order; for each pair the first-registered collider's object hears first;
//  - every behaviour of each object hears it (enabled or not), receiving the other side's collider;
//  - a collider disabled, deactivated or destroyed while touching leaves its pairs without an exit call;
//  - both colliders are checked again before every call, since callbacks may destroy or disable things.
// Installed on a world by the first collider or rigid body that is enabled.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/World.h"
#include "platform/BulletWorld.h"

namespace burrow::engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

class PhysicsWorld final : public WorldSystem {
 public:
  static const SystemKind kKind;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The world's physics system, installed on first use.
  static PhysicsWorld& Of(World& world);
  // Null when the world has none yet.
  static PhysicsWorld* Find(const World& world);

  void PhysicsStep(float step) override;
  void OnObjectDestroyed(GameObject& object) override;

  size_t ColliderCount() const { return colliderCount_; }
  size_t TouchingPairCount() const { return previous_.size(); }

  // ---- for colliders and rigid bodies ---------------------------------------------------------------
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void ShapeChanged(Collider& collider);
  void FlagsChanged(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void BodyChanged(Rigidbody& body);
  Vec3 BodyVelocity(const Rigidbody& body) const;
  bool SetBodyVelocity(Rigidbody& body, const Vec3& velocity);  // false when Bullet has no body for it

 private:
  struct ColliderEntry {
    Collider* collider = nullptr;  // null when the entry is free
    Transform* transform = nullptr;
    uint32_t serial = 0;
    platform::BulletWorld::Id proxy = platform::BulletWorld::kNone;
    Vec3 scale{1.f};
    platform::BulletProxyFlags flags;
    int body = -1;  // the attached rigid body's entry (kinematic ones too)
    bool needsAttach = true;
    bool needsShape = false;
    bool needsFlags = false;
  };
  struct BodyEntry {
    Rigidbody* rigidbody = nullptr;  // null when the entry is free
    platform::BulletWorld::Id bullet = platform::BulletWorld::kNone;
    platform::BulletPose written;  // the pose last written to the transform
    bool dirty = true;
  };
  struct Pair {
    uint64_t key = 0;  // lower serial << 32 | higher serial: sorts by registration order
    uint32_t a = 0;    // entry of the lower serial
    uint32_t b = 0;
  };
  struct Event {
    Pair pair;
    bool enter = false;
  };

  void SyncColliders();
  void SyncBodies();
  void WriteBackBodies();
  void FindPairs();
  void Dispatch();
  void Fire(const Event& event);
  bool PairValid(const Pair& pair) const;

  void Attach(ColliderEntry& entry);
  void BuildProxy(ColliderEntry& entry);
  void RebuildBody(BodyEntry& entry);
  platform::BulletPose ProxyPose(const ColliderEntry& entry) const;
  platform::BulletProxyFlags FlagsFor(const ColliderEntry& entry) const;
  void MarkOwnBodyDirty(const ColliderEntry& entry);

  World* world_ = nullptr;
  platform::BulletWorld bullet_;
  uint32_t matrixVersion_ = 0;
  std::vector<ColliderEntry> entries_;
  std::vector<uint32_t> freeEntries_;
  size_t colliderCount_ = 0;
  uint32_t nextSerial_ = 1;
  std::vector<BodyEntry> bodies_;
  std::vector<uint32_t> freeBodies_;
  bool attachmentsDirty_ = false;  // a rigid body came, went or changed kind: every collider looks again
  uint64_t syncedLayerVersion_ = 0;  // GameObject::LayerVersion() at the last sync
  std::vector<std::pair<uint32_t, uint32_t>> contacts_;
  std::vector<Pair> current_;
  std::vector<Pair> previous_;
  std::vector<Event> events_;
  std::vector<platform::BulletShape> bodyShapes_;
};

}  // namespace burrow::engine
