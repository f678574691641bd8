/*
 * Declares the shadow disc's fields and picks its radius: a set value wins, then the mesh bounds,
 * then half a metre.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace burrow::engine {

void BlobShadow::Describe(TypeBuilder<BlobShadow>& type) {
  type.Field("radius", &BlobShadow::radius, "metres; 0 = from the mesh renderer's bounds", AtLeast(0));
  type.Field("opacity", &BlobShadow::opacity, "", Range(0, 1));
  type.Field("groundHeight", &BlobShadow::groundHeight, "world y of the ground");
}

float BlobShadow::EffectiveRadius() const {
  if (radius > 0.f) return radius;
  if (const auto* renderer = GetGameObject().GetComponent<MeshRenderer>()) {
    const Bounds b = renderer->WorldBounds();
    // The wider horizontal extent plus 15%; height is ignored: extents (0.5, 2, 0.4) give 0.575.
    return std::max(b.extents.x, b.extents.z) * 1.15f;
  }
  return 0.5f;
}

}  // namespace burrow::engine
