#pragma once
// A text label placed in the world (floating "+1", unit names). It turns to face the camera unless
// `billboard` is off, in which case it keeps its object's rotation and reads along the object's +x.
#include <string>

#include "engine/render/Drawable.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

enum class WorldTextAlign { Left, Center, Right };

class WorldText : public Drawable {
 public:
  WorldText() : Drawable(Kind::Text) {}
  static void Describe(TypeBuilder<WorldText>& type);

  std::string text{};
  Color color{};           // alpha fades the label
  float fontSize = 5.f;    // a line is fontSize / 10 metres high, times the object's scale
  WorldTextAlign alignment = WorldTextAlign::Center;
  bool billboard = true;

  const std::string& Text() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  Color GetColor() const { return color; }
  void SetColor(const Color& value) { color = value; }
  float Alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }
  // Line height in metres before the object's scale.
  float LineHeight() const { return fontSize * 0.1f; }
};

}  // namespace burrow::engine
