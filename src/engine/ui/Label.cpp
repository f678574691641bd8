#include "engine/ui/Label.h"

namespace burrow::engine {

void Label::Describe(TypeBuilder<Label>& type) {
  type.Inherit<Graphic>();
  type.Field("text", &Label::text);
  type.Field("fontSize", &Label::fontSize, "reference pixels");
  type.Field("alignment", &Label::alignment);
}

}  // namespace burrow::engine
