/*
 * Gives controls a shared look and click sound: ApplyLook turns the state it is handed into a tint
 * for the graphic that TargetGraphic finds.
 */
#include "engine/ui/Selectable.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace burrow::engine {

void Selectable::Describe(TypeBuilder<Selectable>& type) {
  type.Field("interactable", &Selectable::interactable);
  type.Field("targetGraphic", &Selectable::targetGraphic, "dimmed while not interactable");
  type.Field("clickSound", &Selectable::clickSound, "sound of a click (buttons, toggles); empty for none");
}

void Selectable::OnEnable() { UiSystem::ElementsChanged(GetWorld()); }

Graphic* Selectable::TargetGraphic() const {
  // A target that was destroyed falls back to the object's own graphic, just like one that was
  // never set.
  if (Graphic* graphic = targetGraphic.Get()) return graphic;
  return GetGameObject().GetComponent<Graphic>();
}

void Selectable::PlayClickSound() const { Sound::Play(clickSound); }

void Selectable::ApplyLook(SelectableLook look) const {
  Graphic* graphic = TargetGraphic();
  if (!graphic) return;
  // Overrides the look passed in, so a control that stops being interactable while held down still
  // turns dim.
  if (!interactable) look = SelectableLook::Disabled;
  switch (look) {
    case SelectableLook::Normal: graphic->SetTint(Color{}); break;
    case SelectableLook::Highlighted: graphic->SetTint(kHighlightedTint); break;
    case SelectableLook::Pressed: graphic->SetTint(kPressedTint); break;
    case SelectableLook::Disabled: graphic->SetTint(kDisabledTint); break;
  }
}

}  // namespace burrow::engine
