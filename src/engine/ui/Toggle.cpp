#include "engine/ui/Toggle.h"

namespace burrow::engine {

void Toggle::Describe(TypeBuilder<Toggle>& type) {
  type.Inherit<Selectable>();
  type.Field("isOn", &Toggle::isOn);
  type.Field("graphic", &Toggle::graphic, "check mark shown while on");
  type.Field("onValueChanged", &Toggle::onValueChanged, "handlers called on every change");
}

void Toggle::SetIsOn(bool value) {
  if (value == isOn) return;
  SetIsOnWithoutNotify(value);
  Ref<Behaviour> self = Handle();
  UiHandler::InvokeAll(*this, onValueChanged);
  // A handler or listener may destroy this control, a listener may add listeners: call copies, stop once
  // it is gone.
  if (!self.Get()) return;
  for (size_t i = 0, n = listeners_.size(); i < n && self.Get(); ++i) {
    auto listener = listeners_[i];
    listener(isOn);
  }
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn = value;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* check = graphic.Get()) check->SetEnabled(isOn);
}

}  // namespace burrow::engine
