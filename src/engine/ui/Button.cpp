#include "engine/ui/Button.h"

namespace burrow::engine {

void Button::Describe(TypeBuilder<Button>& type) {
  type.Inherit<Selectable>();
  type.Field("onClick", &Button::onClick, "handlers called on a click");
}

void Button::Click() {
  if (!IsInteractable()) return;
  PlayClickSound();
  Ref<Behaviour> self = Handle();
  UiHandler::InvokeAll(*this, onClick);
  // A handler or listener may destroy this control, a listener may add listeners: call copies, stop once
  // it is gone.
  if (!self.Get()) return;
  for (size_t i = 0, n = listeners_.size(); i < n && self.Get(); ++i) {
    auto listener = listeners_[i];
    listener();
  }
}

}  // namespace burrow::engine
