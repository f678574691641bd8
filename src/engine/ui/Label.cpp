#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/ui/TextMetrics.h"

namespace burrow::engine {

void Label::Describe(TypeBuilder<Label>& type) {
  type.Inherit<Graphic>();
  type.Field("text", &Label::text);
  type.Field("fontSize", &Label::fontSize, "reference pixels");
  type.Field("alignment", &Label::alignment);
  type.Field("shrinkToFit", &Label::shrinkToFit, "draw a text too large for the box smaller");
}

float Label::FittedFontSize(float scaledFontSize, Vec2 box) const {
  if (!shrinkToFit || text.empty() || scaledFontSize <= 0.f || box.x <= 0.f || box.y <= 0.f) return scaledFontSize;
  const Vec2 size = TextMetrics::Size(text, scaledFontSize);
  // Text size grows in proportion to the font size, so one ratio per side finds the size that fits.
  float fit = 1.f;
  if (size.x > box.x) fit = std::min(fit, box.x / size.x);
  if (size.y > box.y) fit = std::min(fit, box.y / size.y);
  return scaledFontSize * fit;
}

}  // namespace burrow::engine
