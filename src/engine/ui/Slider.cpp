/*
 * Keeps a value in 0..1 in step with the anchors of its fill and handle. Pointer events go through
 * DragTo to SetValue, which updates the visuals first and then tells the scene handlers, then the
 * listeners.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"

namespace burrow::engine {

void Slider::Describe(TypeBuilder<Slider>& type) {
  type.Inherit<Selectable>();
  type.Field("value", &Slider::value, "0..1");
  type.Field("fillRect", &Slider::fillRect, "stretched from the left to the value");
  type.Field("handleRect", &Slider::handleRect, "placed at the value");
  type.Field("onValueChanged", &Slider::onValueChanged, "handlers called on every change");
}

void Slider::SetValue(float newValue) {
  newValue = Clamp01(newValue);
  if (newValue == value) return;
  SetValueWithoutNotify(newValue);
  Ref<Behaviour> self = Handle();
  UiHandler::InvokeAll(*this, onValueChanged);
  // A handler or listener may destroy this control, a listener may add listeners: call copies, stop once
  // it is gone.
  if (!self.Get()) return;
  // The count is taken before the loop, so a listener added during the round is first called on
  // the next change.
  for (size_t i = 0, n = listeners_.size(); i < n && self.Get(); ++i) {
    auto listener = listeners_[i];
    listener(value);
  }
}

void Slider::SetValueWithoutNotify(float newValue) {
  value = Clamp01(newValue);
  UpdateVisuals();
}

// With an area starting at x = 100 and 200 wide, a pointer at 150 gives 0.25; one at 400 gives
// 1.5, which SetValue clamps to 1.
void Slider::DragTo(Vec2 position) {
  RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
  if (!rect) return;
  platform::UiRect area = rect->DrawRect();
  if (area.width <= 0.f) return;
  SetValue((position.x - area.x) / area.width);
}

void Slider::UpdateVisuals() {
  if (RectTransform* fill = fillRect.Get()) {
    fill->SetAnchorMin({0.f, fill->AnchorMin().y});
    fill->SetAnchorMax({value, fill->AnchorMax().y});
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->SetAnchorMin({value, handle->AnchorMin().y});
    handle->SetAnchorMax({value, handle->AnchorMax().y});
  }
}

}  // namespace burrow::engine
