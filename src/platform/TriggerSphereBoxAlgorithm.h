#pragma once
// Sphere against box for pairs that only detect (trigger proxies), without Bullet's general convex solver.
// That solver measures how deep a sphere sits in a box with an expanding-polytope search each step, which
// for a worm head inside a large trigger zone was the most expensive thing in a headless frame. Here the
// sphere's centre is measured against the box directly, with the shapes Bullet itself uses: the box as its
// core rounded by its margin, the sphere as a point rounded by its radius. Contacts go into the pair's
// persistent manifold exactly as the general solver would put them, so who touches whom stays the same.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace burrow::platform {

class TriggerSphereBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  TriggerSphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1);
  ~TriggerSphereBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.f;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // Makes this algorithm for pairs `detectOnly` accepts and hands every other pair to `fallback` (the
  // configuration's own function for these shapes).
  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    using Predicate = bool (*)(const btCollisionObject*, const btCollisionObject*);
    CreateFunc(btCollisionAlgorithmCreateFunc* fallbackFunc, Predicate detectOnlyPair)
        : fallback(fallbackFunc), detectOnly(detectOnlyPair) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btCollisionAlgorithmCreateFunc* fallback = nullptr;
    Predicate detectOnly = nullptr;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace burrow::platform
