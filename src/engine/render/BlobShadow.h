#pragma once
// A soft dark disc on the ground below the object: cheap contact shading for the low-poly look.
#include "engine/render/Drawable.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class BlobShadow : public Drawable {
 public:
  BlobShadow() : Drawable(Kind::Shadow) {}
  static void Describe(TypeBuilder<BlobShadow>& type);

  float radius = 0.f;          // metres; 0 sizes it from the object's mesh renderer bounds
  float opacity = 0.35f;       // darkness at the centre, 0..1
  float groundHeight = 0.02f;  // world y of the ground the disc lies on

  // The disc's radius now (from the renderer when `radius` is 0).
  float EffectiveRadius() const;
};

}  // namespace burrow::engine
