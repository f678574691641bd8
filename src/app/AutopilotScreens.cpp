/*
 * Looks up buttons and screen positions for synthetic taps. A caller finds a button by the handler
 * its click runs, then asks TapPointOf for a point, which is given only when a hit test at the
 * centre lands on that button. OpenSpot is the opposite search, for taps meant to miss the
 * controls. Nothing is remembered between calls, so an answer holds only for the user interface as
 * it stands.
 */
#include "app/AutopilotScreens.h"

#include <array>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace burrow::app {

engine::Button* FindButton(const engine::GameObject& root, std::string_view method) {
  std::vector<engine::Button*> buttons;
  root.GetComponentsInChildren<engine::Button>(buttons);
  for (engine::Button* button : buttons)
    for (const engine::UiHandler& handler : button->onClick)
      if (handler.method == method) return button;
  return nullptr;
}

std::optional<engine::Vec2> TapPointOf(engine::Button& button) {
  if (!button.IsInteractable()) return std::nullopt;
  auto* rect = button.GetGameObject().GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas || !canvas->IsDrawing()) return std::nullopt;
  const platform::UiRect drawn = rect->DrawRect();
  if (drawn.width <= 0.f || drawn.height <= 0.f) return std::nullopt;
  const engine::Vec2 centre{drawn.x + drawn.width * 0.5f, drawn.y + drawn.height * 0.5f};
  // Something drawn over it (another screen) would take the tap instead.
  engine::UiSystem* ui = engine::UiSystem::Find(button.GetWorld());
  engine::Graphic* hit = ui ? ui->Raycast(centre) : nullptr;
  // The topmost graphic may be a part of the button, such as its caption, so ancestry is tested
  // rather than identity.
  if (!hit || !hit->GetTransform().IsChildOf(button.GetTransform())) return std::nullopt;
  return centre;
}

std::string CaptionOf(const engine::Button& button) {
  const auto* label = button.GetGameObject().GetComponentInChildren<engine::Label>();
  return label ? label->Text() : std::string();
}

engine::Vec2 OpenSpot() {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  constexpr std::array<engine::Vec2, 6> kFractions{
      {{0.5f, 0.45f}, {0.5f, 0.3f}, {0.5f, 0.55f}, {0.25f, 0.4f}, {0.75f, 0.4f}, {0.5f, 0.2f}}};
  for (const engine::Vec2& f : kFractions) {
    const engine::Vec2 spot{w * f.x, h * f.y};
    if (!engine::Input::IsPointerOverUi(spot)) return spot;
  }
  // With all six spots covered the first is returned anyway, (270, 432) on a 540x960 screen, so
  // callers get a point but no proof that it is clear.
  return {w * kFractions[0].x, h * kFractions[0].y};
}

}  // namespace burrow::app
