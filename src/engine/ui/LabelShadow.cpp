/*
 * Looks up the label on its own object once at creation, then Follow copies the source onto it in
 * every late update.
 */
#include "engine/ui/LabelShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

namespace burrow::engine {

void LabelShadow::Describe(TypeBuilder<LabelShadow>& type) {
  type.Field("source", &LabelShadow::source, "the label whose text this object's label repeats");
}

void LabelShadow::OnCreate() {
  shadow_ = GetGameObject().GetComponent<Label>();
  if (!shadow_.Get())
    Log::Error("LabelShadow on '" + GetGameObject().Name() + "': the object has no Label to draw the shadow with");
  Follow();
}

void LabelShadow::OnLateUpdate() { Follow(); }

void LabelShadow::Follow() {
  Label* shadow = shadow_.Get();
  const Label* from = source.Get();
  // While either label is missing or destroyed nothing is copied, so the shadow keeps the last
  // text it took over.
  if (!shadow || !from || shadow == from) return;
  // Compared first: assigning the same text every frame would be wasted work.
  if (shadow->text != from->text) shadow->SetText(from->text);
  shadow->fontSize = from->fontSize;
  shadow->alignment = from->alignment;
}

}  // namespace burrow::engine
