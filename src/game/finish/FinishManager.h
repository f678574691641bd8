#pragma once
// The base scene's keeper of the finish row: row lengths and prizes per finish upgrade level, the stored row
// progress, point crediting, and the run-up taps forwarded to the level's finish.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/worm/WormInterraction.h"

namespace burrow::engine {
class FieldOfViewShaker;
class Transform;
}  // namespace burrow::engine

namespace burrow::game {

class Finish;

// Registers at creation; a later manager replaces an earlier one. The two progress properties live in the
// player record, so they survive base-scene reloads and app restarts.
class FinishManager : public engine::Behaviour, public IFinishBlockCost {
 public:
  static void Describe(engine::TypeBuilder<FinishManager>& type);

  // The current world's manager created last; null once that one is destroyed.
  static FinishManager* instance() { return engine::SceneSingleton<FinishManager>::Get(); }

  // Entry k is the row length (at least 1) at upgrade level k + 1; the last entry repeats for higher levels.
  std::vector<int> blocksPerUpgradeLevel = {};
  // Chest template per upgrade level, indexed like blocksPerUpgradeLevel but looked up on its own.
  std::vector<engine::TemplateRef> prizePerUpgradeLevel = {};
  int decreaseWormPerBlocksAmount = 1;  // blocks smashed per hit point the worm loses
  engine::Ref<engine::FieldOfViewShaker> cameraFoVFeedback = {};

  void OnCreate() override;
  void OnDestroy() override;

  // Row length of the current upgrade level. An empty table or an entry below 1 is logged and reads as 1.
  int GetBlocksAmountPerLevel() const;
  // Chest of the current upgrade level; null (logged) when the table is empty.
  engine::TemplateRef GetPrizePerLevel() const;
  // A complete row starts the next upgrade level with nothing smashed; otherwise nothing changes.
  void TryUpdateUpgradeLevel();
  void SetFinish(Finish* finishScript);
  Finish* GetFinish() const;
  // One tap of the run-up button: the finish speeds the worm up, the camera's field of view shakes unless it
  // is shaking already.
  void TapButtonClick();
  // Credits at once and refreshes the balance display.
  void AddPoints(int points);
  // One coin flies from `spawnTransform` to the balance and credits all of `points` when it lands.
  void AddPointsWithAnim(int points, const engine::Transform& spawnTransform);

  // 1-based; a stored value below 1 reads as 1.
  int CurrentUpgradeLevel() const;
  void SetCurrentUpgradeLevel(int value);
  // A stored value below 0 reads as 0.
  int DestroyedBlocksForThisUpgradeLevel() const;
  void SetDestroyedBlocksForThisUpgradeLevel(int value);

  int DecreaseWormPerBlocksAmount() const override { return decreaseWormPerBlocksAmount; }

 private:
  engine::Ref<Finish> finish = {};
};

}  // namespace burrow::game
