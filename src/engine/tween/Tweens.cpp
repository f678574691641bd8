/*
 * Wraps user-interface and material values in a getter and a setter and hands both to Tweens::To,
 * together with the animated object as the tween's target. The target decides which world's
 * manager takes the tween.
 */
#include "engine/tween/Tweens.h"

#include <string>

#include "engine/render/Material.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace burrow::engine {

// The setters hold raw pointers: a tween never runs once its target is gone.

TweenHandle Tweens::AnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return To([r] { return r->AnchoredPosition().x; }, [r](float x) { r->SetAnchoredPositionX(x); }, to, duration,
            rect);
}

TweenHandle Tweens::Fade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  // This is the graphic's own alpha. DrawColor multiplies it by the tint, so a fade to 0.5 under a
  // tint alpha of 0.5 draws at 0.25.
  return To([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration, graphic);
}

TweenHandle Tweens::Fade(WorldText& label, float alpha, float duration) {
  WorldText* l = &label;
  return To([l] { return l->Alpha(); }, [l](float a) { l->SetAlpha(a); }, alpha, duration, label);
}

// The property name is copied: short names stay inside the string, so starting one allocates nothing.
TweenHandle Tweens::MaterialFloat(const std::shared_ptr<Material>& material, std::string_view property, float to,
                                  float duration) {
  // A null material starts nothing and gives back a default-made handle.
  if (!material) return {};
  // Captured raw on purpose: a shared_ptr inside the lambdas would make the tween itself an owner
  // and keep the material alive.
  Material* m = material.get();
  // Each lambda owns its name, since the characters behind the view may be gone when the tween
  // runs.
  return To([m, name = std::string(property)] { return m->GetFloat(name); },
            [m, name = std::string(property)](float v) { m->SetFloat(name, v); }, to, duration, material);
}

TweenHandle Tweens::MaterialColor(const std::shared_ptr<Material>& material, std::string_view property,
                                  const Color& to, float duration) {
  if (!material) return {};
  Material* m = material.get();
  return To([m, name = std::string(property)] { return m->GetColor(name); },
            [m, name = std::string(property)](const Color& c) { m->SetColor(name, c); }, to, duration, material);
}

}  // namespace burrow::engine
