/*
 * Drives one shop button: it shows the item's level and price, and on a click buys a level, pays
 * for it and refreshes the menu. SetButtonInfo caches the price in upgradeItemPrice, and both the
 * availability check and the purchase rely on it, so it has to run first and again after each
 * level change. Levels and points live in PlayerData, not here.
 */
#include "game/progress/UpgradeItemManager.h"

#include <string>

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/progress/PlayerData.h"
#include "game/progress/UpgradeMenu.h"
#include "game/services/Analytics.h"
#include "game/services/GameSounds.h"
#include "game/shared/Format.h"
#include "game/shared/SaturatingAdd.h"

namespace burrow::game {

void UpgradeItemManager::Describe(engine::TypeBuilder<UpgradeItemManager>& type) {
  type.Field("upgradeItem", &UpgradeItemManager::upgradeItem, "the upgrade this button sells");
  type.Field("levelText", &UpgradeItemManager::levelText);
  type.Field("priceText", &UpgradeItemManager::priceText);
  type.Field("pointsAmountText", &UpgradeItemManager::pointsAmountText, "the balance shown in the menu");
  type.Method("SetButtonInfo", &UpgradeItemManager::SetButtonInfo);
  type.Method("UpdateItemAvailability", &UpgradeItemManager::UpdateItemAvailability);
  type.Method("OnUpgradeButtonClick", &UpgradeItemManager::OnUpgradeButtonClick);
}

void UpgradeItemManager::OnStart() {
  button = engine::Ref<engine::Button>(GetGameObject().GetComponentInChildren<engine::Button>());
  upgradeMenu = engine::Ref<UpgradeMenu>(GetGameObject().GetComponentInParent<UpgradeMenu>());
  SetButtonInfo();
  UpdateItemAvailability();
}

void UpgradeItemManager::SetButtonInfo() {
  const PlayerData& record = PlayerData::Ensure();
  upgradeItemPrice = record.GetUpgradePrice(upgradeItem);
  // Levels are stored from 0 but shown from 1, so an unbought item reads "Level 1"; the saturating
  // add keeps the highest int from overflowing.
  if (engine::Label* label = levelText.Get())
    label->SetText(Format("Level {0}", SaturatingAdd(record.GetUpgradeLevel(upgradeItem), 1)));
  if (engine::Label* label = priceText.Get())
    label->SetText(record.CanUpgrade(upgradeItem) ? Format("{0}", upgradeItemPrice) : std::string(kSoldOutText));
}

void UpgradeItemManager::UpdateItemAvailability() {
  const PlayerData& record = PlayerData::Ensure();
  SetButtonInteraction(record.CanUpgrade(upgradeItem) && record.EarnedPoints() > upgradeItemPrice);
}

void UpgradeItemManager::SetButtonInteraction(bool interactable) {
  if (engine::Button* control = button.Get()) control->SetInteractable(interactable);
}

void UpgradeItemManager::OnUpgradeButtonClick() {
  PlayerData& record = PlayerData::Ensure();
  if (record.EarnedPoints() < upgradeItemPrice || !record.CanUpgrade(upgradeItem)) return;
  record.UpgradeLevel(upgradeItem);
  // Still the price from before the level rose; SetButtonInfo below replaces it, so paying has to
  // come first.
  record.SpendPoints(upgradeItemPrice);
  engine::Sound::Play(GameSounds::Upgrade);
  SetButtonInfo();
  if (engine::Label* label = pointsAmountText.Get()) label->SetText(std::to_string(record.EarnedPoints()));
  // The items share one balance, so a purchase here can put others out of reach; the refresh
  // therefore goes through the menu.
  if (UpgradeMenu* menu = upgradeMenu.Get()) menu->UpdateItemsAvailability();
  // Reports the same number the level label now shows.
  Analytics::TrackUpgrade(upgradeItem, SaturatingAdd(record.GetUpgradeLevel(upgradeItem), 1));
}

}  // namespace burrow::game
