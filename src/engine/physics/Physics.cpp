/*
 * Forwards static layer settings to the matrix of the current world, looked up anew on each call.
 * Writes without a world are dropped. Reads without one fall back to a shared constant matrix in
 * which all layers touch, so callers need no check of their own.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/LayerMatrix.h"

namespace burrow::engine {
namespace {

// Layer numbers pass straight through to the matrix, so both ranges must agree.
static_assert(Physics::kLayerCount == LayerMatrix::kLayerCount);

LayerMatrix* Matrix() {
  World* world = World::CurrentOrNull();
  return world ? &world->Local<LayerMatrix>() : nullptr;
}

const LayerMatrix& MatrixOrDefault() {
  static const LayerMatrix kDefault;
  const LayerMatrix* matrix = Matrix();
  return matrix ? *matrix : kDefault;
}

}  // namespace

void Physics::SetLayerCollision(int a, int b, bool collide) {
  if (LayerMatrix* matrix = Matrix()) matrix->Set(a, b, collide);
}

bool Physics::GetLayerCollision(int a, int b) { return MatrixOrDefault().Get(a, b); }

void Physics::ResetLayerCollisions() {
  if (LayerMatrix* matrix = Matrix()) matrix->Reset();
}

uint32_t Physics::LayerMask(int layer) { return MatrixOrDefault().Mask(layer); }

uint32_t Physics::MatrixVersion() { return MatrixOrDefault().Version(); }

}  // namespace burrow::engine
