#pragma once
// The persistent player record: every property reads and writes the preferences store when it is used.
#include <memory>
#include <string>
#include <string_view>

#include "engine/services/PreferencesStore.h"
#include "game/shared/Enums.h"

namespace burrow::engine {
class World;
}  // namespace burrow::engine

namespace burrow::game {

// The process's record lives from its first Create() to the end of the process and reads the process's
// preferences store; scene reloads do not touch it. A world may be given a record of its own instead, kept in a
// store of its own (BindToWorld), so levels played side by side in two worlds keep their progress apart. Holds no
// values of its own, so a write is seen by every later read at once. Main thread only.
class PlayerData {
 public:
  // Makes the process's record if there is none yet; later calls do nothing. Nothing either in a world that
  // has a record of its own.
  static void Create();
  // The current world's own record if it has one, else the process's; null until Create() has run.
  static PlayerData* Instance();
  // The record, made first if there is none: the state machine makes it before any screen opens, but a screen
  // in a bare scene must not find it missing.
  static PlayerData& Ensure();
  // Gives `world` a record of its own for the rest of its life, kept in `store`; Instance() inside that world
  // finds it from now on. Bind before the world loads a scene, so every reader sees the same record.
  static PlayerData& BindToWorld(engine::World& world, std::unique_ptr<engine::PreferencesStore> store);

  // A record reading and writing `store`; null reads the process's store as it stands at each use.
  explicit PlayerData(std::unique_ptr<engine::PreferencesStore> store = nullptr);
  ~PlayerData();
  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;

  int CurrentLevel() const;  // the real level number: picks the level scene
  void SetCurrentLevel(int value);
  int CurrentDisplayedLevel() const;  // the level number shown during the run
  void SetCurrentDisplayedLevel(int value);
  int EarnedPoints() const;  // the balance; may be negative
  void SetEarnedPoints(int value);
  bool IsVibrationActive() const;  // any stored non-zero value reads as on
  void SetIsVibrationActive(bool value);
  bool IsSoundActive() const;  // the Sound switch; stored like vibration, on by default
  void SetIsSoundActive(bool value);
  bool IsMusicActive() const;  // the Music switch; stored like vibration, on by default
  void SetIsMusicActive(bool value);
  int LevelsCount() const;  // runs started
  void SetLevelsCount(int value);
  std::string PlayerName() const;
  void SetPlayerName(std::string_view value);
  int SpeedMultiplierLevel() const;
  void SetSpeedMultiplierLevel(int value);
  int StrengthMultiplierLevel() const;
  void SetStrengthMultiplierLevel(int value);
  int MagnetPowerMultiplierLevel() const;
  void SetMagnetPowerMultiplierLevel(int value);
  int CurrentUpgradeLevel() const;  // finish-zone upgrade level; FinishManager's alone
  void SetCurrentUpgradeLevel(int value);
  int BlocksForCurrentUpgradeLevel() const;  // finish blocks towards the next finish-zone level; FinishManager's
  void SetBlocksForCurrentUpgradeLevel(int value);

  // The counters saturate at the ends of the int range instead of wrapping round.
  void IncrementRealLevel();
  void IncrementDisplayedLevel();
  // Displayed level first, then the real one.
  void IncrementLevel();
  void IncrementLevelsCount();
  void AddPoints(int points);
  // No lower bound: the balance may go negative.
  void SpendPoints(int points);
  // Writes every key back to its default.
  void ClearState();

  // The shop sells each upgrade up to this level: beyond it the worm would outrun what a level can show.
  static constexpr int kMaxUpgradeLevel = 25;

  // The stored level as it is; a value outside the three items reads as level 1.
  int GetUpgradeLevel(Enums::UpgradeItem upgradeItem) const;
  // The level play uses: the stored one within 0..kMaxUpgradeLevel, so a damaged record cannot make the worm
  // crawl or fly. The stored value is left as it is.
  int GetPlayableUpgradeLevel(Enums::UpgradeItem upgradeItem) const;
  // True while the shop may sell the item one more level.
  bool CanUpgrade(Enums::UpgradeItem upgradeItem) const;
  // The item's per-level factor raised to its playable level, in single precision; 1 when that is exactly 0
  // and for a value outside the three items. Uses the default tuning values while no WorldParametersManager
  // exists.
  float GetUpgradeMultiplier(Enums::UpgradeItem upgradeItem) const;
  // base + step * (1 + 2 + ... + level), through a float and truncated (exact below 2^24); base alone for a
  // level of 0 or less, 0 for a value outside the three items, clamped to the int range.
  int GetUpgradePrice(Enums::UpgradeItem upgradeItem) const;
  // basePrice + stepPrice * (1 + 2 + ... + numberOfSteps) in wrapping 32-bit arithmetic; basePrice alone
  // below 1 step.
  static int MultiPrice(int basePrice, int stepPrice, int numberOfSteps);
  // One more bought level of the item; a value outside the three items changes nothing.
  void UpgradeLevel(Enums::UpgradeItem upgradeItem);

 private:
  static constexpr const char* currentLevel = "CurrentLevel";
  static constexpr const char* currentDisplayedLevel = "CurrentDisplayedLevel";
  static constexpr const char* earnedPoints = "EarnedPoints";
  static constexpr const char* isVibrationActive = "IsVibrationActive";
  static constexpr const char* isSoundActive = "IsSoundActive";
  static constexpr const char* isMusicActive = "IsMusicActive";
  static constexpr const char* levelsCount = "PlayedLevelsCount";
  static constexpr const char* playerName = "PlayerName";
  static constexpr const char* speedMultiplierLevel = "SpeedMultiplierLevel";
  static constexpr const char* strengthMultiplierLevel = "StrengthMultiplierLevel";
  static constexpr const char* magnetPowerMultiplierLevel = "MagnetPowerMultiplierLevel";
  static constexpr const char* currentUpgradeLevel = "CurrentUpgradeLevel";
  static constexpr const char* blocksForCurrentUpgradeLevel = "BlocksForCurrentUpgradeLevel";

  engine::PreferencesStore& Store() const;
  int GetInt(const char* key, int defaultValue) const;
  void SetInt(const char* key, int value);
  void AddToInt(const char* key, int defaultValue, int amount);

  static inline std::unique_ptr<PlayerData> _instance = nullptr;
  std::unique_ptr<engine::PreferencesStore> store_ = nullptr;
};

}  // namespace burrow::game
