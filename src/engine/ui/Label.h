#pragma once
// A text label on a canvas. Not a pointer target by default, so captions over the play area never swallow
// the player's taps. With shrinkToFit (the default) a text too wide or too tall for the label's rectangle is
// drawn at the font size that just fits it (see TextMetrics); it never grows past fontSize.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "platform/UiDrawList.h"

namespace burrow::engine {

using TextAlign = platform::TextAlign;

class Label : public Graphic {
 public:
  static void Describe(TypeBuilder<Label>& type);

  Label() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.f;  // reference pixels
  TextAlign alignment = TextAlign::MiddleCenter;
  bool shrinkToFit = true;

  const std::string& Text() const { return text; }
  void SetText(std::string_view value) { text.assign(value); }

  // The font size to draw at, in pixels, for a box of `box` pixels when fontSize scales to `scaledFontSize`.
  float FittedFontSize(float scaledFontSize, Vec2 box) const;

  // Where an editing text field draws its caret: a byte index into the text, or -1 for none.
  int CaretByte() const { return caretByte_; }
  void SetCaretByte(int index) { caretByte_ = index; }

 private:
  int caretByte_ = -1;
};

}  // namespace burrow::engine
