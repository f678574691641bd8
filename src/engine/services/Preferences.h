#pragma once
// The process-wide preferences store the player record reads and writes through.
#include <memory>

#include "engine/services/PreferencesStore.h"

namespace burrow::engine {

class Preferences {
 public:
  // The store set last; an empty MemoryPreferencesStore until Set is called. The reference stays valid until the
  // next Set.
  static PreferencesStore& Instance();
  // Replaces the store (nullptr goes back to a fresh memory store). The app sets a FilePreferencesStore at start.
  static void Set(std::unique_ptr<PreferencesStore> store);

  // Holds the store's writes while it lives (see PreferencesStore::HoldWrites), the store set meanwhile too: a
  // store replaced inside it has its held changes written first.
  class WriteBatch {
   public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
  };
};

}  // namespace burrow::engine
