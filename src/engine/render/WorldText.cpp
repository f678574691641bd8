/*
 * Registers the label's five public fields by name with the type builder, four of them with a hint
 * on meaning, units or choices.
 */
#include "engine/render/WorldText.h"

namespace burrow::engine {

void WorldText::Describe(TypeBuilder<WorldText>& type) {
  type.Field("text", &WorldText::text);
  type.Field("color", &WorldText::color, "colour with alpha");
  type.Field("fontSize", &WorldText::fontSize, "a line is fontSize / 10 metres high");
  type.Field("alignment", &WorldText::alignment, "Left, Center or Right");
  type.Field("billboard", &WorldText::billboard, "turn to face the camera");
}

}  // namespace burrow::engine
