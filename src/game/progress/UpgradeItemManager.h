#pragma once
// One shop button: shows the next level and price of its upgrade and buys a level when clicked.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/shared/Enums.h"

namespace burrow::engine {
class Button;
class Label;
}  // namespace burrow::engine

namespace burrow::game {

class UpgradeMenu;

class UpgradeItemManager : public engine::Behaviour {
 public:
  static constexpr const char* kSoldOutText = "MAX";

  static void Describe(engine::TypeBuilder<UpgradeItemManager>& type);

  Enums::UpgradeItem upgradeItem = Enums::UpgradeItem::Speed;
  engine::Ref<engine::Label> levelText = {};         // "Level <n>", counted from 1
  engine::Ref<engine::Label> priceText = {};         // price of the next level; kSoldOutText at the top level
  engine::Ref<engine::Label> pointsAmountText = {};  // the balance, refreshed after a purchase

  // Finds the button and the panel, shows the price and level, and enables the button if affordable.
  void OnStart() override;

  void SetButtonInfo();
  // Clickable only with more points than the price (a balance equal to the price is not enough), and while
  // the upgrade is below its top level.
  void UpdateItemAvailability();
  void SetButtonInteraction(bool interactable);
  // Buys one level at the price shown; does nothing with fewer points than that or at the top level.
  void OnUpgradeButtonClick();

  int UpgradeItemPrice() const { return upgradeItemPrice; }

 private:
  engine::Ref<engine::Button> button = {};
  int upgradeItemPrice = 0;
  engine::Ref<UpgradeMenu> upgradeMenu = {};
};

}  // namespace burrow::game
