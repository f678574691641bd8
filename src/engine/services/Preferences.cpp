#include "engine/services/Preferences.h"

#include "engine/services/MemoryPreferencesStore.h"

namespace burrow::engine {
namespace {
// Never destroyed: stores write through, so nothing is owed at exit, and late readers never see a dead store.
std::unique_ptr<PreferencesStore>& Slot() {
  static auto* slot = new std::unique_ptr<PreferencesStore>(std::make_unique<MemoryPreferencesStore>());
  return *slot;
}
}  // namespace

PreferencesStore& Preferences::Instance() { return *Slot(); }

void Preferences::Set(std::unique_ptr<PreferencesStore> store) {
  Slot() = store ? std::move(store) : std::make_unique<MemoryPreferencesStore>();
}

}  // namespace burrow::engine
