/*
 * Checks that the enum names registered for data agree with the ones the code uses, and that
 * LerpPerFrame moves by rate times frame time.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "game/shared/Enums.h"
#include "game/shared/Lerp.h"
#include "game/shared/SharedTypes.h"

namespace burrow::game {
namespace {

TEST(SharedTypes, DataNamesMatchTheEnumerations) {
  RegisterSharedTypes();
  const engine::EnumInfo* upgrades = engine::EnumRegistry::Instance().Find(typeid(Enums::UpgradeItem));
  ASSERT_NE(upgrades, nullptr);
  for (auto item : {Enums::UpgradeItem::Speed, Enums::UpgradeItem::Strength, Enums::UpgradeItem::MagnetPower}) {
    const std::string* name = upgrades->NameOf(static_cast<int>(item));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, Enums::NameOf(item));
  }
  const engine::EnumInfo* conditions = engine::EnumRegistry::Instance().Find(typeid(Enums::ConditionEffect));
  ASSERT_NE(conditions, nullptr);
  ASSERT_NE(conditions->ValueOf("PowerUp"), nullptr);
  EXPECT_EQ(*conditions->ValueOf("PowerUp"), static_cast<int>(Enums::ConditionEffect::PowerUp));
  // A value with no name falls back to its number as text.
  EXPECT_EQ(Enums::NameOf(static_cast<Enums::UpgradeItem>(7)), "7");
}

TEST(SharedTypes, PerFrameLerpMovesARateOfTheWayAndSnapsAtOne) {
  // The share moved is 6 * 1/60 = 0.1, so 0 goes to 1 on the way to 10.
  EXPECT_FLOAT_EQ(LerpPerFrame(0.f, 10.f, 6.f, 1.f / 60.f), 1.f);
  // 120 / 60 = 2 is held at 1; unheld it would overshoot to 20.
  EXPECT_FLOAT_EQ(LerpPerFrame(0.f, 10.f, 120.f, 1.f / 60.f), 10.f);
  const engine::Vec3 moved = LerpPerFrame(engine::Vec3(0.f), engine::Vec3(2.f, 4.f, 0.f), 30.f, 1.f / 60.f);
  EXPECT_FLOAT_EQ(moved.x, 1.f);
  EXPECT_FLOAT_EQ(moved.y, 2.f);
}

}  // namespace
}  // namespace burrow::game
