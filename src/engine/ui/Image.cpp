/*
 * Describes Image's data fields: those of Graphic plus the sprite name.
 */
#include "engine/ui/Image.h"

namespace burrow::engine {

void Image::Describe(TypeBuilder<Image>& type) {
  type.Inherit<Graphic>();
  type.Field("sprite", &Image::sprite, "sprite name; empty for a plain colour");
}

}  // namespace burrow::engine
