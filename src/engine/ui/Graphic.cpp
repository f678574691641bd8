#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace burrow::engine {

void Graphic::Describe(TypeBuilder<Graphic>& type) {
  type.Field("color", &Graphic::color, "colour with alpha");
  type.Field("raycastTarget", &Graphic::raycastTarget, "receives pointer hits");
}

Color Graphic::DrawColor() const {
  // A tint may raise the alpha (a highlighted translucent button grows more solid), never past opaque.
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, std::min(1.f, color.a * tint_.a)};
}

void Graphic::OnEnable() { UiSystem::ElementsChanged(GetWorld()); }

RectTransform* Graphic::Rect() const { return GetGameObject().GetComponent<RectTransform>(); }

}  // namespace burrow::engine
