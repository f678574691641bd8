/*
 * Shows a text in the world, lets it rise while it fades, and destroys its object at the end of
 * the rise, so a popup serves for one Show.
 */
#include "game/flow/TextPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"

namespace burrow::game {

using engine::TweenPhase;
using engine::Tweens;

void TextPopup::Describe(engine::TypeBuilder<TextPopup>& type) {
  type.Field("AnimOffset", &TextPopup::AnimOffset, "rise in multiples of the local y scale");
}

void TextPopup::Show(const std::string& displayText, const engine::Color& color) {
  engine::GameObject& object = GetGameObject();
  if (engine::WorldText* label = object.GetComponent<engine::WorldText>()) {
    label->SetText(displayText);
    label->SetColor(color);
    // The label is the fade's target, so a label destroyed early stops the fade before it is touched.
    Tweens::Fade(*label, 0.f, 0.7f).SetPhase(TweenPhase::Fixed);
  }
  engine::Transform& transform = object.GetTransform();
  // With an AnimOffset of 2 and a y scale of 0.5 the popup rises by 1 unit.
  float top = transform.Position().y + AnimOffset * transform.LocalScale().y;
  engine::ObjectRef self = &object;
  // The rise outlasts the fade by 0.05 s, so the text is already invisible when the object goes.
  Tweens::MoveY(transform, top, 0.75f).SetPhase(TweenPhase::Fixed).OnComplete([self] {
    if (engine::GameObject* popup = self.Get()) popup->GetWorld().Destroy(*popup);
  });
}

}  // namespace burrow::game
