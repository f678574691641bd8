#pragma once
// A filled rectangle: a plain colour or a named sprite tinted by the colour.
#include <string>

#include "engine/ui/Graphic.h"

namespace burrow::engine {

class Image : public Graphic {
 public:
  static void Describe(TypeBuilder<Image>& type);

  std::string sprite;  // "" = plain colour; else a sprite name the renderer knows ("Circle", "RoundedRect")
};

}  // namespace burrow::engine
