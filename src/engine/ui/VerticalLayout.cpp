/*
 * Walks a rectangle's children once with a running offset, placing each row's top edge at that
 * offset and then adding the row's height, so child order decides the stacking. The final offset
 * can become the rectangle's own height.
 */
#include "engine/ui/VerticalLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace burrow::engine {

void VerticalLayout::Describe(TypeBuilder<VerticalLayout>& type) {
  type.Field("paddingTop", &VerticalLayout::paddingTop, "reference pixels above the first child");
  type.Field("paddingBottom", &VerticalLayout::paddingBottom, "reference pixels below the last child");
  type.Field("paddingSides", &VerticalLayout::paddingSides, "reference pixels left and right");
  type.Field("spacing", &VerticalLayout::spacing, "reference pixels between children");
  type.Field("stretchWidth", &VerticalLayout::stretchWidth, "children take the full width less the padding");
  type.Field("fitHeight", &VerticalLayout::fitHeight, "the rectangle's height follows its children");
}

void VerticalLayout::OnEnable() { UiSystem::ElementsChanged(GetWorld()); }

void VerticalLayout::Arrange(RectTransform& rect) const {
  if (!Enabled()) return;
  float top = paddingTop;
  bool first = true;
  for (Transform* child : rect.GetTransform().Children()) {
    GameObject& object = child->GetGameObject();
    auto* row = object.GetComponent<RectTransform>();
    // An inactive child is skipped before spacing is added, so it leaves no gap.
    if (!row || !object.ActiveSelf()) continue;
    if (!first) top += spacing;
    first = false;
    if (stretchWidth) {
      row->anchorMin = {0.f, 1.f};
      row->anchorMax = {1.f, 1.f};
      // The anchors span the parent's width, so sizeDelta.x is a difference from it: padding 10
      // gives -20, 10 on each side.
      row->sizeDelta.x = -2.f * paddingSides;
    } else {
      row->anchorMin = {0.5f, 1.f};
      row->anchorMax = {0.5f, 1.f};
    }
    row->pivot = {0.5f, 1.f};
    row->anchoredPosition = {0.f, -top};
    top += row->sizeDelta.y;
  }
  // With padding 10 and 10, spacing 5 and two rows of 40, rows sit at -10 and -55 and the height
  // becomes 105.
  if (fitHeight) rect.sizeDelta.y = top + paddingBottom;
}

}  // namespace burrow::engine
