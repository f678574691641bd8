#include "game/flow/PlayerNicknameManager.h"

#include "engine/ui/InputField.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {

namespace {

// The state machine makes the record before any screen opens; making it here keeps a bare scene safe.
PlayerData& Record() {
  PlayerData::Create();
  return *PlayerData::Instance();
}

}  // namespace

void PlayerNicknameManager::Describe(engine::TypeBuilder<PlayerNicknameManager>& type) {
  type.Field("inputField", &PlayerNicknameManager::inputField, "shows and edits the nickname");
  type.Method("OnSaveName", &PlayerNicknameManager::OnSaveName);
}

void PlayerNicknameManager::OnStart() {
  if (engine::InputField* field = inputField.Get()) field->SetText(Record().PlayerName());
}

void PlayerNicknameManager::OnSaveName() {
  if (engine::InputField* field = inputField.Get()) Record().SetPlayerName(field->Text());
}

}  // namespace burrow::game
