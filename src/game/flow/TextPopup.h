#pragma once
// A floating world label ("+1", "-3"): shows its text, fades and rises, then removes its object.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class TextPopup : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<TextPopup>& type);

  float AnimOffset = 0.25f;  // rise, in multiples of the object's local y scale

  // Needs a WorldText on the same object. Fades to transparent in 0.7 s and rises for 0.75 s (both in
  // fixed steps); the object is destroyed when the rise ends.
  void Show(const std::string& displayText, const engine::Color& color);
};

}  // namespace burrow::game
