/*
 * Holds one measuring function for the whole program; until one is set, Size returns zero, which
 * Label::FittedFontSize takes as fitting any box.
 */
#include "engine/ui/TextMetrics.h"

#include <utility>

namespace burrow::engine {
namespace {
TextMetrics::Measure& Installed() {
  static TextMetrics::Measure measure;
  return measure;
}
}  // namespace

void TextMetrics::Set(Measure measure) { Installed() = std::move(measure); }

bool TextMetrics::Available() { return static_cast<bool>(Installed()); }

Vec2 TextMetrics::Size(std::string_view text, float fontSize) {
  const Measure& measure = Installed();
  return measure ? measure(text, fontSize) : Vec2(0.f);
}

}  // namespace burrow::engine
