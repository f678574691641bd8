#pragma once
// The one Bullet world of the game: collider proxies (moved by the caller, used for triggers and as solid
// ground) and dynamic bodies (simulated). Bullet types stay inside BulletWorld.cpp.
//
// Pair rules, checked in the broadphase:
//  - objects with the same group never touch (colliders of one object or one rigid body);
//  - the layer matrix must allow the two layers;
//  - proxy with proxy: only when one of them is a trigger (solid against solid needs no narrowphase);
//  - body with proxy: only a solid proxy that does not ride on a dynamic body;
//  - body with body: when both have a shape.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace burrow::platform {

// A shape in world units (scale already applied). Meshes are copied; the caller keeps nothing alive.
struct BulletShape {
  enum class Kind : uint8_t { Sphere, Box, Mesh };
  Kind kind = Kind::Sphere;
  float radius = 0.5f;
  glm::vec3 halfExtents{0.5f};
  const glm::vec3* vertices = nullptr;  // mesh, in the owner's unscaled local space
  size_t vertexCount = 0;
  const uint32_t* indices = nullptr;  // three per triangle
  size_t indexCount = 0;
  glm::vec3 meshScale{1.f};
  glm::vec3 offset{0.f};  // where the shape sits inside a body (body shapes only)
};

struct BulletPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

struct BulletProxyFlags {
  bool trigger = false;
  bool onDynamicBody = false;  // detection only: the body itself collides
  int layer = 0;
  uint32_t group = 0;
};

class BulletWorld {
 public:
  using Id = int32_t;
  static constexpr Id kNone = -1;

  BulletWorld();
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // Which layers touch: bit b of masks[a] set when layers a and b do.
  void SetLayerMasks(const uint32_t (&masks)[32]);

  // ---- proxies: `user` comes back from CollectTriggerContacts ----------------------------------------
  // A mesh with no whole triangle gives a proxy that takes no part until its shape gets one.
  Id AddProxy(const BulletShape& shape, const BulletPose& pose, const BulletProxyFlags& flags, uint32_t user);
  void RemoveProxy(Id id);
  // Spheres and boxes change in place (no allocation); meshes are rebuilt. Returns the id to use from now on.
  Id UpdateProxyShape(Id id, const BulletShape& shape);
  void SetProxyFlags(Id id, const BulletProxyFlags& flags);
  // Moves the proxy and refreshes its bounds; it takes part in the next narrowphase.
  void SetProxyPose(Id id, const BulletPose& pose);

  // ---- dynamic bodies ---------------------------------------------------------------------------------
  // No shapes: the body falls and drifts but touches nothing.
  Id AddBody(const BulletShape* shapes, size_t shapeCount, const BulletPose& pose, float mass, bool useGravity,
             int layer, uint32_t group);
  void RemoveBody(Id id);
  BulletPose BodyPose(Id id) const;
  void SetBodyPose(Id id, const BulletPose& pose);
  glm::vec3 BodyVelocity(Id id) const;
  void SetBodyVelocity(Id id, const glm::vec3& velocity);
  void ApplyBodyForce(Id id, const glm::vec3& force);  // over the next step
  void SetBodyGravity(Id id, bool useGravity);
  void SetBodyMass(Id id, float mass);
  void SetBodyLayer(Id id, int layer);
  bool IsBodyAwake(Id id) const;
  size_t BodyCount() const { return bodyCount_; }

  // One fixed step: collision detection for everything, dynamics when there are bodies.
  void Step(float dt);

  // After Step: proxy pairs (trigger with anything) that really penetrate, as pairs of `user` values.
  // `out` is cleared first; its capacity is kept.
  void CollectTriggerContacts(std::vector<std::pair<uint32_t, uint32_t>>& out) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  size_t bodyCount_ = 0;
};

}  // namespace burrow::platform
