#pragma once
// The key-value store behind the player record: 32-bit integers and strings under string keys.
#include <string>
#include <string_view>

namespace burrow::engine {

// A value of the other kind under a key reads as absent: GetInt of a string key returns the default.
// Set/Delete return false when the change could not be made permanent; the store still holds it in memory, so
// every later read sees it, and the implementation has already logged the failure. Main thread only.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual bool SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  // True while anything is stored under the key, even a value neither getter can read.
  virtual bool HasKey(std::string_view key) const = 0;
  virtual bool DeleteKey(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;

  // Between the two, a store that writes to disk keeps its changes in memory and writes them all at once when
  // the writes are let go (a frame that changes several values then costs one write, not one per value). Set
  // and Delete return true meanwhile; a failure of the later write is logged as any other. Holds nest.
  virtual void HoldWrites() {}
  virtual void ReleaseWrites() {}
  // Waits until every change made so far is permanent (or has failed, which is logged); false if the last
  // write failed. For a store that writes as it goes, there is nothing to wait for.
  virtual bool Flush() { return true; }
};

}  // namespace burrow::engine
