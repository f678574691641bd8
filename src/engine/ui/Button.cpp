#include "engine/ui/Button.h"

namespace burrow::engine {

void Button::Describe(TypeBuilder<Button>& type) {
  type.Inherit<Selectable>();
  type.Field("onClick", &Button::onClick, "handlers called on a click");
}

void Button::Click() {
  if (!IsInteractable()) return;
  Ref<Behaviour> self = Handle();
  UiHandler::InvokeAll(*this, onClick);
  for (size_t i = 0; i < listeners_.size() && self.Get(); ++i) listeners_[i]();
}

}  // namespace burrow::engine
