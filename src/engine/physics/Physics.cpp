#include "engine/physics/Physics.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace burrow::engine {
namespace {

struct LayerMatrix {
  std::array<uint32_t, Physics::kLayerCount> masks;
  uint32_t version = 1;
  LayerMatrix() { masks.fill(~0u); }
};

LayerMatrix& Matrix() {
  static LayerMatrix matrix;
  return matrix;
}

}  // namespace

void Physics::SetLayerCollision(int a, int b, bool collide) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "layers are 0..31");
  LayerMatrix& m = Matrix();
  auto set = [&](int row, int column) {
    uint32_t bit = 1u << column;
    uint32_t& mask = m.masks[static_cast<std::size_t>(row)];
    mask = collide ? mask | bit : mask & ~bit;
  };
  uint32_t oldA = m.masks[static_cast<std::size_t>(a)], oldB = m.masks[static_cast<std::size_t>(b)];
  set(a, b);
  set(b, a);
  if (oldA != m.masks[static_cast<std::size_t>(a)] || oldB != m.masks[static_cast<std::size_t>(b)]) ++m.version;
}

bool Physics::GetLayerCollision(int a, int b) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "layers are 0..31");
  return (Matrix().masks[static_cast<std::size_t>(a)] >> b) & 1u;
}

void Physics::ResetLayerCollisions() {
  LayerMatrix& m = Matrix();
  for (uint32_t mask : m.masks)
    if (mask != ~0u) {
      m.masks.fill(~0u);
      ++m.version;
      return;
    }
}

uint32_t Physics::LayerMask(int layer) {
  assert(layer >= 0 && layer < kLayerCount && "layers are 0..31");
  return Matrix().masks[static_cast<std::size_t>(layer)];
}

uint32_t Physics::MatrixVersion() { return Matrix().version; }

}  // namespace burrow::engine
