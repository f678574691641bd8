/*
 * Turns each player property into a read or write of one preferences key, and builds upgrade
 * levels, multipliers and prices on top. Callers reach a record through Instance or Ensure, which
 * prefer the current world's own record to the process's. Integer values pass through GetInt and
 * SetInt to Store, which picks the store to use. The defaults in the getters, the increments and
 * ClearState must agree, or a fresh record would differ from a cleared one.
 */
#include "game/progress/PlayerData.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Preferences.h"
#include "game/progress/WorldParametersManager.h"
#include "game/shared/SaturatingAdd.h"

namespace burrow::game {
namespace {

constexpr int kDefaultLevel = 1;
constexpr int kDefaultUpgradeLevel = 1;
constexpr const char* kDefaultPlayerName = "Player";

// A world's own record, when it was given one.
struct WorldRecord {
  std::unique_ptr<PlayerData> record = nullptr;
};

// Tuning values for the odd moment no parameters object is alive (between scenes, in tools).
const WorldParametersManager& Parameters() {
  // Looked up at each call, so a parameters object that appears later takes over from the
  // defaults.
  if (const WorldParametersManager* live = WorldParametersManager::Instance()) return *live;
  static const WorldParametersManager defaults;
  return defaults;
}

}  // namespace

void PlayerData::Create() {
  // Tests Instance, not _instance, so a world with its own record creates nothing for the process.
  // Getting past this check also means _instance is null, so no live record is replaced below.
  if (Instance()) return;
  _instance = std::make_unique<PlayerData>();
  engine::Log::Info("Player record created: level " + std::to_string(_instance->CurrentLevel()) + ", " +
                    std::to_string(_instance->EarnedPoints()) + " points");
}

PlayerData* PlayerData::Instance() {
  if (engine::World* world = engine::World::CurrentOrNull())
    if (PlayerData* own = world->Local<WorldRecord>().record.get()) return own;
  return _instance.get();
}

PlayerData& PlayerData::Ensure() {
  Create();
  // Not null here: Create returns early only when Instance already found a record, and otherwise
  // makes one.
  return *Instance();
}

PlayerData& PlayerData::BindToWorld(engine::World& world, std::unique_ptr<engine::PreferencesStore> store) {
  assert(store && "a world's own record needs a store of its own");
  std::unique_ptr<PlayerData>& slot = world.Local<WorldRecord>().record;
  // Binding the same world a second time destroys its earlier record, so references and pointers
  // to that one become invalid.
  slot = std::make_unique<PlayerData>(std::move(store));
  return *slot;
}

PlayerData::PlayerData(std::unique_ptr<engine::PreferencesStore> store) : store_(std::move(store)) {}

PlayerData::~PlayerData() = default;

engine::PreferencesStore& PlayerData::Store() const {
  return store_ ? *store_ : engine::Preferences::Instance();
}

int PlayerData::GetInt(const char* key, int defaultValue) const {
  return Store().GetInt(key, defaultValue);
}
void PlayerData::SetInt(const char* key, int value) {
  Store().SetInt(key, value);
}

void PlayerData::AddToInt(const char* key, int defaultValue, int amount) {
  // The default counts as the present value when the key is unset: on an empty store, adding 1 to
  // currentLevel with default 1 stores 2.
  SetInt(key, SaturatingAdd(GetInt(key, defaultValue), amount));
}

int PlayerData::CurrentLevel() const {
  return GetInt(currentLevel, kDefaultLevel);
}
void PlayerData::SetCurrentLevel(int value) {
  SetInt(currentLevel, value);
}
int PlayerData::CurrentDisplayedLevel() const {
  return GetInt(currentDisplayedLevel, kDefaultLevel);
}
void PlayerData::SetCurrentDisplayedLevel(int value) {
  SetInt(currentDisplayedLevel, value);
}
int PlayerData::EarnedPoints() const {
  return GetInt(earnedPoints, 0);
}
void PlayerData::SetEarnedPoints(int value) {
  SetInt(earnedPoints, value);
}
bool PlayerData::IsVibrationActive() const {
  return GetInt(isVibrationActive, 1) != 0;
}
void PlayerData::SetIsVibrationActive(bool value) {
  SetInt(isVibrationActive, value ? 1 : 0);
}

bool PlayerData::IsSoundActive() const {
  return GetInt(isSoundActive, 1) != 0;
}
void PlayerData::SetIsSoundActive(bool value) {
  SetInt(isSoundActive, value ? 1 : 0);
}

bool PlayerData::IsMusicActive() const {
  return GetInt(isMusicActive, 1) != 0;
}
void PlayerData::SetIsMusicActive(bool value) {
  SetInt(isMusicActive, value ? 1 : 0);
}
int PlayerData::LevelsCount() const {
  return GetInt(levelsCount, 0);
}
void PlayerData::SetLevelsCount(int value) {
  SetInt(levelsCount, value);
}
std::string PlayerData::PlayerName() const {
  return Store().GetString(playerName, kDefaultPlayerName);
}
void PlayerData::SetPlayerName(std::string_view value) {
  Store().SetString(playerName, value);
}
int PlayerData::SpeedMultiplierLevel() const {
  return GetInt(speedMultiplierLevel, 0);
}
void PlayerData::SetSpeedMultiplierLevel(int value) {
  SetInt(speedMultiplierLevel, value);
}
int PlayerData::StrengthMultiplierLevel() const {
  return GetInt(strengthMultiplierLevel, 0);
}
void PlayerData::SetStrengthMultiplierLevel(int value) {
  SetInt(strengthMultiplierLevel, value);
}
int PlayerData::MagnetPowerMultiplierLevel() const {
  return GetInt(magnetPowerMultiplierLevel, 0);
}
void PlayerData::SetMagnetPowerMultiplierLevel(int value) {
  SetInt(magnetPowerMultiplierLevel, value);
}
int PlayerData::CurrentUpgradeLevel() const {
  return GetInt(currentUpgradeLevel, kDefaultUpgradeLevel);
}
void PlayerData::SetCurrentUpgradeLevel(int value) {
  SetInt(currentUpgradeLevel, value);
}
int PlayerData::BlocksForCurrentUpgradeLevel() const {
  return GetInt(blocksForCurrentUpgradeLevel, 0);
}
void PlayerData::SetBlocksForCurrentUpgradeLevel(int value) {
  SetInt(blocksForCurrentUpgradeLevel, value);
}

void PlayerData::IncrementRealLevel() {
  AddToInt(currentLevel, kDefaultLevel, 1);
}
void PlayerData::IncrementDisplayedLevel() {
  AddToInt(currentDisplayedLevel, kDefaultLevel, 1);
}

void PlayerData::IncrementLevel() {
  IncrementDisplayedLevel();
  IncrementRealLevel();
}

void PlayerData::IncrementLevelsCount() {
  AddToInt(levelsCount, 0, 1);
}
void PlayerData::AddPoints(int points) {
  AddToInt(earnedPoints, 0, points);
}

void PlayerData::SpendPoints(int points) {
  // Negating the lowest int overflows; spending it is the same as adding the highest and one more.
  if (points == std::numeric_limits<int>::min()) {
    // A balance of -10 becomes 2147483637 and then 2147483638, which is -10 + 2^31. A balance of 0
    // or more reaches the top in the first step and stays there.
    AddToInt(earnedPoints, 0, std::numeric_limits<int>::max());
    AddToInt(earnedPoints, 0, 1);
    return;
  }
  AddToInt(earnedPoints, 0, -points);
}

// Writes defaults instead of removing keys, and only into the store behind this record. A new
// property needs a line here too, with the same default its getter uses.
void PlayerData::ClearState() {
  SetInt(currentLevel, kDefaultLevel);
  SetInt(currentDisplayedLevel, kDefaultLevel);
  SetInt(isVibrationActive, 1);
  SetInt(levelsCount, 0);
  SetInt(earnedPoints, 0);
  SetInt(speedMultiplierLevel, 0);
  SetInt(strengthMultiplierLevel, 0);
  SetInt(magnetPowerMultiplierLevel, 0);
  SetInt(currentUpgradeLevel, kDefaultUpgradeLevel);
  SetInt(blocksForCurrentUpgradeLevel, 0);
  Store().SetString(playerName, kDefaultPlayerName);
  SetInt(isSoundActive, 1);
  SetInt(isMusicActive, 1);
}

int PlayerData::GetUpgradeLevel(Enums::UpgradeItem upgradeItem) const {
  switch (upgradeItem) {
    case Enums::UpgradeItem::Speed:
      return SpeedMultiplierLevel();
    case Enums::UpgradeItem::Strength:
      return StrengthMultiplierLevel();
    case Enums::UpgradeItem::MagnetPower:
      return MagnetPowerMultiplierLevel();
  }
  return 1;
}

int PlayerData::GetPlayableUpgradeLevel(Enums::UpgradeItem upgradeItem) const {
  return std::clamp(GetUpgradeLevel(upgradeItem), 0, kMaxUpgradeLevel);
}

bool PlayerData::CanUpgrade(Enums::UpgradeItem upgradeItem) const {
  // Tests the stored level, not the clamped one: at 24 one more may be sold, at 25 none, and a
  // negative level still counts as sellable.
  return GetUpgradeLevel(upgradeItem) < kMaxUpgradeLevel;
}

float PlayerData::GetUpgradeMultiplier(Enums::UpgradeItem upgradeItem) const {
  const WorldParametersManager& parameters = Parameters();
  float base = 0.f;
  switch (upgradeItem) {
    case Enums::UpgradeItem::Speed:
      base = parameters.baseSpeedMultiplierPerLevel;
      break;
    case Enums::UpgradeItem::Strength:
      base = parameters.baseStrengthMultiplierPerLevel;
      break;
    case Enums::UpgradeItem::MagnetPower:
      base = parameters.baseMagnetPowerMultiplierPerLevel;
      break;
    default:
      return 1.f;
  }
  // A factor of 1.1 at level 2 gives about 1.21, and level 0 gives 1. A stored level of 30 is
  // treated as 25.
  const float result = std::pow(base, static_cast<float>(GetPlayableUpgradeLevel(upgradeItem)));
  // A factor of 0, or a power too small for a float, would otherwise wipe out whatever it
  // multiplies.
  return result == 0.f ? 1.f : result;
}

int PlayerData::GetUpgradePrice(Enums::UpgradeItem upgradeItem) const {
  const WorldParametersManager& parameters = Parameters();
  int base = 0;
  int step = 0;
  switch (upgradeItem) {
    case Enums::UpgradeItem::Speed:
      base = parameters.baseSpeedUpgradePrice;
      step = parameters.baseSpeedStepPricePerLevel;
      break;
    case Enums::UpgradeItem::Strength:
      base = parameters.baseStrengthUpgradePrice;
      step = parameters.baseStrengthStepPricePerLevel;
      break;
    case Enums::UpgradeItem::MagnetPower:
      base = parameters.baseMagnetPowerUpgradePrice;
      step = parameters.baseMagnetStepPricePerLevel;
      break;
    default:
      return 0;
  }
  // Uses the stored level, not the playable one, so the price still follows a level beyond
  // kMaxUpgradeLevel.
  const int level = GetUpgradeLevel(upgradeItem);
  if (level <= 0) return base;
  // Closed form rather than a loop: a stored level may be any size.
  const double levels = static_cast<double>(level);
  // Base 100 and step 50 at level 3 give 100 + 50 * 6 = 400. The sum is formed in double because
  // the triangle number of a large level exceeds the int range.
  const auto price = static_cast<float>(base + static_cast<double>(step) * (levels * (levels + 1.0) / 2.0));
  // The highest int has no exact float, so the test is against 2^31. Converting a float outside
  // the int range is undefined, hence both checks come before the cast.
  if (price >= 2147483648.f) return std::numeric_limits<int>::max();
  if (price <= -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(price);
}

int PlayerData::MultiPrice(int basePrice, int stepPrice, int numberOfSteps) {
  if (numberOfSteps < 1) return basePrice;
  const auto steps = static_cast<uint64_t>(numberOfSteps);
  // The product fits in 64 bits for any positive int, and halving it before cutting to 32 bits
  // keeps the result right modulo 2^32. 3 steps give 6, so base 100 and step 50 make 400.
  const auto triangle = static_cast<uint32_t>(steps * (steps + 1) / 2);
  // Unsigned arithmetic wraps by definition, while the same overflow in int would be undefined.
  return static_cast<int>(static_cast<uint32_t>(basePrice) + static_cast<uint32_t>(stepPrice) * triangle);
}

// Checks neither the limit nor the balance; UpgradeItemManager does both before it calls this.
void PlayerData::UpgradeLevel(Enums::UpgradeItem upgradeItem) {
  switch (upgradeItem) {
    case Enums::UpgradeItem::Speed:
      AddToInt(speedMultiplierLevel, 0, 1);
      break;
    case Enums::UpgradeItem::Strength:
      AddToInt(strengthMultiplierLevel, 0, 1);
      break;
    case Enums::UpgradeItem::MagnetPower:
      AddToInt(magnetPowerMultiplierLevel, 0, 1);
      break;
  }
}

}  // namespace burrow::game
