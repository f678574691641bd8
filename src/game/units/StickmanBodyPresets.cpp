/*
 * Gathers seven separately editable weight lists into one list, so that a caller can pick a body
 * shape by index: body1 sits at index 0 and body7 at index 6. Lists are passed on as they stand,
 * an unset one as an empty entry.
 */
#include "game/units/StickmanBodyPresets.h"

namespace burrow::game {

void StickmanBodyPresets::Describe(engine::TypeBuilder<StickmanBodyPresets>& type) {
  type.Field("body1", &StickmanBodyPresets::body1, "blend-shape weights 0..100")
      .Field("body2", &StickmanBodyPresets::body2)
      .Field("body3", &StickmanBodyPresets::body3)
      .Field("body4", &StickmanBodyPresets::body4)
      .Field("body5", &StickmanBodyPresets::body5)
      .Field("body6", &StickmanBodyPresets::body6)
      .Field("body7", &StickmanBodyPresets::body7);
}

std::vector<std::vector<float>> StickmanBodyPresets::GetStickmanBodyPresets() const {
  return {body1, body2, body3, body4, body5, body6, body7};
}

}  // namespace burrow::game
