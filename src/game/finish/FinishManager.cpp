#include "game/finish/FinishManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/FieldOfViewShaker.h"
#include "game/finish/Finish.h"
#include "game/flow/SemiStaticElementsManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/GameSounds.h"
#include "game/shared/SaturatingAdd.h"

namespace burrow::game {

namespace {

// The entry of the current upgrade level, or the last one past the end of the table. `level` is at least 1.
template <class T>
const T& EntryForLevel(const std::vector<T>& table, int level) {
  const size_t index = static_cast<size_t>(level - 1);
  return index < table.size() ? table[index] : table.back();
}

// Credits without a manager: a coin in flight still pays after the base scene it was sent from has gone.
void Credit(int points) {
  PlayerData::Ensure().AddPoints(points);
  if (SemiStaticElementsManager* overlay = SemiStaticElementsManager::Instance()) overlay->UpdateCoinsAmount();
}

}  // namespace

void FinishManager::Describe(engine::TypeBuilder<FinishManager>& type) {
  // A row is laid out block by block in every level; past a few hundred it would not fit the finish either.
  type.Field("blocksPerUpgradeLevel", &FinishManager::blocksPerUpgradeLevel,
             "row length per finish upgrade level, from level 1; the last repeats", engine::Range(1, 500).Entries(1000))
      .Field("prizePerUpgradeLevel", &FinishManager::prizePerUpgradeLevel, "chest template per finish upgrade level",
             engine::Entries(1000))
      .Field("decreaseWormPerBlocksAmount", &FinishManager::decreaseWormPerBlocksAmount,
             "blocks smashed per hit point lost", engine::AtLeast(1))
      .Field("cameraFoVFeedback", &FinishManager::cameraFoVFeedback, "shaken by run-up taps");
  type.Method("TapButtonClick", &FinishManager::TapButtonClick)
      .Method("TryUpdateUpgradeLevel", &FinishManager::TryUpdateUpgradeLevel);
}

void FinishManager::OnCreate() { engine::SceneSingleton<FinishManager>::Set(*this); }

void FinishManager::OnDestroy() {
  engine::SceneSingleton<FinishManager>::Clear(*this);
}

int FinishManager::GetBlocksAmountPerLevel() const {
  if (blocksPerUpgradeLevel.empty()) {
    engine::Log::Error("FinishManager '" + GetGameObject().Name() +
                       "': blocksPerUpgradeLevel is empty; the row has one block");
    return 1;
  }
  const int blocks = EntryForLevel(blocksPerUpgradeLevel, CurrentUpgradeLevel());
  if (blocks < 1) {
    // A row without blocks could never be completed, and the upgrade level would never move on.
    engine::Log::Error("FinishManager '" + GetGameObject().Name() + "': blocksPerUpgradeLevel gives " +
                       std::to_string(blocks) + " blocks at upgrade level " + std::to_string(CurrentUpgradeLevel()) +
                       "; the row has one block");
    return 1;
  }
  return blocks;
}

engine::TemplateRef FinishManager::GetPrizePerLevel() const {
  if (prizePerUpgradeLevel.empty()) {
    engine::Log::Error("FinishManager '" + GetGameObject().Name() + "': prizePerUpgradeLevel is empty");
    return nullptr;
  }
  return EntryForLevel(prizePerUpgradeLevel, CurrentUpgradeLevel());
}

void FinishManager::TryUpdateUpgradeLevel() {
  if (DestroyedBlocksForThisUpgradeLevel() < GetBlocksAmountPerLevel()) return;
  SetDestroyedBlocksForThisUpgradeLevel(0);
  SetCurrentUpgradeLevel(SaturatingAdd(CurrentUpgradeLevel(), 1));
}

void FinishManager::SetFinish(Finish* finishScript) { finish = finishScript; }

Finish* FinishManager::GetFinish() const { return finish.Get(); }

void FinishManager::TapButtonClick() {
  engine::Sound::Play(GameSounds::FinishTap);
  if (Finish* current = finish.Get()) current->TabButtonClick();
  engine::FieldOfViewShaker* shaker = cameraFoVFeedback.Get();
  if (shaker && !shaker->IsShaking()) shaker->StartShake();
}

void FinishManager::AddPoints(int points) { Credit(points); }

void FinishManager::AddPointsWithAnim(int points, const engine::Transform& spawnTransform) {
  SemiStaticElementsManager* overlay = SemiStaticElementsManager::Instance();
  if (!overlay) {
    // No overlay to fly to: the points are paid rather than lost.
    AddPoints(points);
    return;
  }
  overlay->SpawnCoin(spawnTransform, [points] { Credit(points); });
}

int FinishManager::CurrentUpgradeLevel() const {
  const int level = PlayerData::Ensure().CurrentUpgradeLevel();
  return level < 1 ? 1 : level;
}

void FinishManager::SetCurrentUpgradeLevel(int value) { PlayerData::Ensure().SetCurrentUpgradeLevel(value); }

int FinishManager::DestroyedBlocksForThisUpgradeLevel() const {
  // Below 0 the row would need more than its length, and its chest would pay again on the next level.
  return std::max(PlayerData::Ensure().BlocksForCurrentUpgradeLevel(), 0);
}

void FinishManager::SetDestroyedBlocksForThisUpgradeLevel(int value) {
  PlayerData::Ensure().SetBlocksForCurrentUpgradeLevel(value);
}

}  // namespace burrow::game
