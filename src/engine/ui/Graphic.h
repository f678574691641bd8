#pragma once
// Base of what a canvas draws (images, labels): a colour with alpha and whether it receives pointer hits.
// Draws inside the RectTransform of its object; without one it draws nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class RectTransform;

class Graphic : public Behaviour {
 public:
  static void Describe(TypeBuilder<Graphic>& type);

  Color color{1.f, 1.f, 1.f, 1.f};
  bool raycastTarget = true;  // hit by pointers: blocks what lies below and counts as "over the UI"

  void OnEnable() override;

  Color GetColor() const { return color; }
  void SetColor(const Color& value) { color = value; }
  float Alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }

  // A multiplier a control puts on its graphic (dimmed while not interactable).
  void SetTint(const Color& tint) { tint_ = tint; }
  // The colour as drawn.
  Color DrawColor() const;
  RectTransform* Rect() const;

 private:
  Color tint_{1.f, 1.f, 1.f, 1.f};
};

}  // namespace burrow::engine
