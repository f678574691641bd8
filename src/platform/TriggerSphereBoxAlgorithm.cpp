/*
 * Finds the contact between a sphere and a box by clamping the sphere's centre to the box, in the
 * box's own frame. The creation function picks this algorithm or the fallback per pair;
 * processCollision then computes at most one contact per call and hands it to Bullet's result. The
 * manifold that holds the contacts is kept from call to call and belongs to this object until its
 * destructor gives it back to the dispatcher.
 */
#include "platform/TriggerSphereBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace burrow::platform {

TriggerSphereBoxAlgorithm::TriggerSphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                     const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1) {}

TriggerSphereBoxAlgorithm::~TriggerSphereBoxAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerSphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  // Empty until the first processCollision has made the manifold.
  if (manifold_) manifolds.push_back(manifold_);
}

void TriggerSphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                                 btManifoldResult* result) {
  // Made on first use, in the pair's order, as the general solver makes its own.
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  // Must come before addContactPoint and refreshContactPoints, which work on the manifold set
  // here.
  result->setPersistentManifold(manifold_);

  // The pair may arrive in either order; the casts below rely on the other shape being a box.
  const bool sphereFirst = body0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* sphereWrap = sphereFirst ? body0 : body1;
  const btCollisionObjectWrapper* boxWrap = sphereFirst ? body1 : body0;
  const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
  const btTransform& boxPose = boxWrap->getWorldTransform();
  const btVector3 sphereCentre = sphereWrap->getWorldTransform().getOrigin();
  const btVector3 centre = boxPose.invXform(sphereCentre);
  const btVector3 core = box->getHalfExtentsWithoutMargin();
  const btScalar boxMargin = box->getMargin();
  const btScalar radius = sphere->getRadius();

  // Clamping each axis to the core gives its nearest point, which equals the centre itself when
  // the centre is inside.
  btVector3 closest = centre;
  closest.setMax(-core);
  closest.setMin(core);
  const btVector3 offset = centre - closest;
  const btScalar reach = offset.length();
  btVector3 normal;      // box local, out of the box towards the sphere
  btVector3 onBox;       // box local, on the rounded surface
  btScalar distance = 0;  // negative while they overlap
  // With a core half extent of 1, margin 0.04, radius 0.5 and the centre at x = 1.4, reach is 0.4
  // and distance is 0.4 - 0.5 - 0.04 = -0.14. Near zero reach there is no direction to divide out,
  // hence the other branch.
  if (reach > SIMD_EPSILON) {
    normal = offset / reach;
    onBox = closest + normal * boxMargin;
    distance = reach - radius - boxMargin;
  } else {
    // The centre lies inside the core: the way out is through the nearest face.
    int axis = 0;
    // Each gap is the depth below the nearer of the axis's two faces; the smallest wins, and a tie
    // keeps the earlier axis.
    btScalar nearest = core[0] - btFabs(centre[0]);
    for (int i = 1; i < 3; ++i) {
      const btScalar gap = core[i] - btFabs(centre[i]);
      if (gap < nearest) {
        nearest = gap;
        axis = i;
      }
    }
    const btScalar side = centre[axis] >= 0 ? btScalar(1) : btScalar(-1);
    normal.setValue(0, 0, 0);
    normal[axis] = side;
    onBox = centre;
    onBox[axis] = side * (core[axis] + boxMargin);
    // Same box and sphere with the centre at x = 0.7: nearest is 0.3, so distance is -(0.3 + 0.5 +
    // 0.04) = -0.84.
    distance = -(nearest + radius + boxMargin);
  }

  // The threshold also lets through pairs still slightly apart, so distance can be positive here.
  if (distance < manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold) {
    const btVector3 normalWorld = boxPose.getBasis() * normal;
    // The result wants the point on the second body and the normal from it towards the first.
    if (sphereFirst) {
      result->addContactPoint(normalWorld, boxPose * onBox, distance);
    } else {
      // Here the sphere is the second body, so the point lies on its surface facing the box and
      // the normal is flipped.
      result->addContactPoint(-normalWorld, sphereCentre - normalWorld * radius, distance);
    }
  }
  // Runs even when no point was added, so that old contacts are dropped once the bodies part.
  result->refreshContactPoints();
}

btCollisionAlgorithm* TriggerSphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  if (!detectOnly(body0->getCollisionObject(), body1->getCollisionObject()))
    return fallback->CreateCollisionAlgorithm(info, body0, body1);
  // The memory comes from the dispatcher, hence placement new; it must go back there and not
  // through delete.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerSphereBoxAlgorithm));
  return new (memory) TriggerSphereBoxAlgorithm(info, body0, body1);
}

}  // namespace burrow::platform
