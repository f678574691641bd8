// prefs.json as a crash, a hand edit or a failing disk might leave it: the store opens it, the player record
// reads and changes every value the game keeps, and what was written reads back the same after a restart.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/services/FilePreferencesStore.h"
#include "engine/services/Preferences.h"
#include "game/progress/PlayerData.h"

namespace {

using namespace burrow;
namespace fs = std::filesystem;

fs::path gFolder;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpGame();
  gFolder = fuzz::ScratchFolder("preferences");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(gFolder, ec)) fs::remove_all(entry.path(), ec);
  std::ofstream(gFolder / engine::FilePreferencesStore::kFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::Preferences::Set(std::make_unique<engine::FilePreferencesStore>(gFolder));
  game::PlayerData::Create();
  game::PlayerData& record = game::PlayerData::Ensure();
  // What the menu, a run, the finish and the shop do with the record, on whatever it holds.
  (void)record.PlayerName();
  (void)record.IsVibrationActive();
  record.IncrementLevelsCount();
  record.IncrementLevel();
  record.AddPoints(600);
  for (auto item : {game::Enums::UpgradeItem::Speed, game::Enums::UpgradeItem::Strength,
                    game::Enums::UpgradeItem::MagnetPower}) {
    const int price = record.GetUpgradePrice(item);
    const float multiplier = record.GetUpgradeMultiplier(item);
    Check(multiplier >= 1.f && multiplier < 1000.f);
    if (record.CanUpgrade(item)) {
      record.UpgradeLevel(item);
      record.SpendPoints(price);
    }
    Check(record.GetPlayableUpgradeLevel(item) >= 0 && record.GetPlayableUpgradeLevel(item) <= game::PlayerData::kMaxUpgradeLevel);
  }
  record.SetPlayerName(record.PlayerName());
  const int level = record.CurrentLevel();
  const int points = record.EarnedPoints();
  const std::string name = record.PlayerName();

  // A restart reads back what the run wrote.
  engine::Preferences::Set(std::make_unique<engine::FilePreferencesStore>(gFolder));
  Check(record.CurrentLevel() == level);
  Check(record.EarnedPoints() == points);
  Check(record.PlayerName() == name);
  engine::Preferences::Set(nullptr);
  return 0;
}
