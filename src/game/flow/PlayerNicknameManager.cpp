/*
 * Copies the nickname from the player record into the text field once at start, and from the field
 * back into the record when OnSaveName is called; without a field neither does anything.
 */
#include "game/flow/PlayerNicknameManager.h"

#include "engine/ui/InputField.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {

void PlayerNicknameManager::Describe(engine::TypeBuilder<PlayerNicknameManager>& type) {
  type.Field("inputField", &PlayerNicknameManager::inputField, "shows and edits the nickname");
  type.Method("OnSaveName", &PlayerNicknameManager::OnSaveName);
}

void PlayerNicknameManager::OnStart() {
  if (engine::InputField* field = inputField.Get()) field->SetText(PlayerData::Ensure().PlayerName());
}

void PlayerNicknameManager::OnSaveName() {
  if (engine::InputField* field = inputField.Get()) PlayerData::Ensure().SetPlayerName(field->Text());
}

}  // namespace burrow::game
