/*
 * Makes the sphere, box and mesh colliders and the rigid body known to the shared type registry,
 * each under a string equal to its class name.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace burrow::engine {

void RegisterPhysicsTypes() {
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<Rigidbody>("Rigidbody");
}

}  // namespace burrow::engine
