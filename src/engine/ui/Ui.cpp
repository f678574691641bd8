/*
 * Forwards static calls to whichever world is current, looked up anew on each call. Text and keys
 * go to that world's input system, while questions and drawing go to its UiSystem.
 */
#include "engine/ui/Ui.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace burrow::engine {
namespace {
// Uses Find rather than Of, so merely asking never creates a user interface.
UiSystem* Current() {
  World* world = World::CurrentOrNull();
  return world ? UiSystem::Find(*world) : nullptr;
}
}  // namespace

void Ui::FeedText(std::string_view utf8) {
  if (World* world = World::CurrentOrNull()) InputSystem::Of(*world).TypeText(utf8);
}

void Ui::FeedKey(UiKey key) {
  if (World* world = World::CurrentOrNull()) InputSystem::Of(*world).PressKey(key);
}

bool Ui::WantsTextInput() {
  UiSystem* ui = Current();
  return ui && ui->FocusedField();
}

bool Ui::WantsNavigation() {
  UiSystem* ui = Current();
  return ui && ui->WantsNavigation();
}

bool Ui::IsPointerOverUi(Vec2 position) {
  UiSystem* ui = Current();
  return ui && ui->IsPointerOverUi(position);
}

const platform::UiDrawList& Ui::BuildDrawList() {
  // Static, so the returned reference stays valid after the call.
  static const platform::UiDrawList kEmpty;
  UiSystem* ui = Current();
  return ui ? ui->BuildDrawList() : kEmpty;
}

}  // namespace burrow::engine
