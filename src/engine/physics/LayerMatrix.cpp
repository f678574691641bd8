/*
 * Keeps one 32-bit row per layer, with each pairing stored in both rows so that a lookup needs a
 * single row. Changes go through a comparison with the old contents, and the version moves on only
 * if a bit really flipped. Readers can thus cache the masks and compare versions.
 */
#include "engine/physics/LayerMatrix.h"

#include <cassert>
#include <cstddef>

namespace burrow::engine {

void LayerMatrix::Set(int a, int b, bool collide) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "layers are 0..31");
  auto set = [&](int row, int column) {
    // Set(2, 5, false) clears bit 5 of row 2, then bit 2 of row 5.
    uint32_t bit = 1u << column;
    uint32_t& mask = masks_[static_cast<std::size_t>(row)];
    mask = collide ? mask | bit : mask & ~bit;
  };
  const uint32_t oldA = masks_[static_cast<std::size_t>(a)], oldB = masks_[static_cast<std::size_t>(b)];
  set(a, b);
  set(b, a);
  if (oldA != masks_[static_cast<std::size_t>(a)] || oldB != masks_[static_cast<std::size_t>(b)]) ++version_;
}

bool LayerMatrix::Get(int a, int b) const {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "layers are 0..31");
  return (masks_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void LayerMatrix::Reset() {
  for (uint32_t mask : masks_)
    if (mask != ~0u) {
      masks_.fill(~0u);
      ++version_;
      return;
    }
}

uint32_t LayerMatrix::Mask(int layer) const {
  assert(layer >= 0 && layer < kLayerCount && "layers are 0..31");
  return masks_[static_cast<std::size_t>(layer)];
}

}  // namespace burrow::engine
