/*
 * Decides whether a canvas shows, how much its layout is scaled and where its object sits. The
 * screen size is read afresh on each call, so a resize takes effect without any notice to the
 * canvas. Enabling and disabling add it to and remove it from the UiSystem of its world.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace burrow::engine {

void Canvas::Describe(TypeBuilder<Canvas>& type) {
  type.Field("drawEnabled", &Canvas::drawEnabled, "whether the canvas draws (the object may stay active)");
  type.Field("sortOrder", &Canvas::sortOrder, "higher draws on top");
  type.Field("referenceResolution", &Canvas::referenceResolution, "pixels the layout was authored for");
  type.Field("screenMatchMode", &Canvas::screenMatchMode, "how the reference resolution meets the screen");
  type.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, "0 = match width, 1 = match height");
  type.Field("navigable", &Canvas::navigable, "keys and pad may move the focus among its controls");
  type.Field("onCancel", &Canvas::onCancel, "handlers for Esc / the pad's B while it is the topmost with any");
}

void Canvas::OnEnable() { UiSystem::Of(GetWorld()).RegisterCanvas(*this); }

void Canvas::OnDisable() {
  // Find may return null, and then there is no system to leave.
  if (UiSystem* ui = UiSystem::Find(GetWorld())) ui->UnregisterCanvas(*this);
}

bool Canvas::IsDrawing() const {
  for (const Canvas* canvas = this; canvas;) {
    if (!canvas->drawEnabled || !canvas->IsActiveAndEnabled()) return false;
    const Transform* parent = canvas->GetTransform().Parent();
    // Searching from the parent steps past this canvas, so the loop climbs with each turn and ends
    // at the root.
    canvas = parent ? parent->GetGameObject().GetComponentInParent<Canvas>() : nullptr;
  }
  return true;
}

float Canvas::ScaleFactor() const {
  float width = static_cast<float>(Screen::Width());
  float height = static_cast<float>(Screen::Height());
  // Each side falls back on its own when zero or negative, which keeps the divisions below from
  // dividing by zero.
  float refWidth = referenceResolution.x > 0.f ? referenceResolution.x : 1080.f;
  float refHeight = referenceResolution.y > 0.f ? referenceResolution.y : 1920.f;
  // On a 1080 x 960 screen with the default reference the ratios are 1 and 0.5: Expand gives 0.5,
  // Shrink gives 1.
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(width / refWidth, height / refHeight);
    case ScreenMatchMode::Shrink: return std::max(width / refWidth, height / refHeight);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  float match = Clamp01(matchWidthOrHeight);
  // With those same ratios and a match of 0.5 this is 1 * sqrt(0.5), about 0.71, where a plain
  // average would give 0.75.
  return std::pow(width / refWidth, 1.f - match) * std::pow(height / refHeight, match);
}

platform::UiRect Canvas::ScreenRect() {
  return {0.f, 0.f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

Vec2 Canvas::PlaceOnScreen() {
  platform::UiRect screen = ScreenRect();
  const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
  Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  Vec2 position(screen.x + screen.width * pivot.x, screen.y + screen.height * pivot.y);
  Transform& transform = GetTransform();
  Vec3 now = transform.Position();
  // Writes only when x or y has changed, and keeps the object's z.
  if (now.x != position.x || now.y != position.y) transform.SetPosition(Vec3(position, now.z));
  return position;
}

}  // namespace burrow::engine
