#include "engine/services/Preferences.h"

#include "engine/services/MemoryPreferencesStore.h"

namespace burrow::engine {
namespace {
// Never destroyed: stores write through (or at the end of the batch holding them), so nothing is owed at exit,
// and late readers never see a dead store.
std::unique_ptr<PreferencesStore>& Slot() {
  static auto* slot = new std::unique_ptr<PreferencesStore>(std::make_unique<MemoryPreferencesStore>());
  return *slot;
}
int gOpenBatches = 0;
}  // namespace

PreferencesStore& Preferences::Instance() { return *Slot(); }

void Preferences::Set(std::unique_ptr<PreferencesStore> store) {
  if (gOpenBatches > 0) Slot()->ReleaseWrites();
  Slot() = store ? std::move(store) : std::make_unique<MemoryPreferencesStore>();
  if (gOpenBatches > 0) Slot()->HoldWrites();
}

Preferences::WriteBatch::WriteBatch() {
  if (gOpenBatches++ == 0) Slot()->HoldWrites();
}

Preferences::WriteBatch::~WriteBatch() {
  if (--gOpenBatches == 0) Slot()->ReleaseWrites();
}

}  // namespace burrow::engine
