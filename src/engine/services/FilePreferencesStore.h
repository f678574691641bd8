#pragma once
// Preferences in one hand-editable JSON file (prefs.json in the data folder), written through on every change.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/PreferencesStore.h"
#include "engine/services/RepeatedFailureLog.h"

namespace burrow::engine {

// File format: one JSON object, preference keys to JSON integers (int32 range) or strings, pretty-printed.
// Opening never fails: a missing file is a fresh start; a file that cannot be read, is larger than
// kMaxFileBytes or is not a JSON object is moved aside to "prefs.json.corrupt-<UTC time>" (plus "-2", "-3"...
// if taken), an error naming it is logged and the store starts empty. A damaged value inside a good file (a
// string that is not UTF-8, a value nested deeper than kMaxDepth) costs that value alone: the file as it was is
// kept aside under the same kind of name and the rest is written back. Values of the wrong kind read as absent
// and are kept in the file until overwritten. Every Set/Delete replaces the file atomically before returning;
// on failure it keeps the change in memory and returns false (also kept in LastError()), and logs an error
// the first time and whenever the reason changes. While writes are held, the file is replaced once, when the
// last hold ends; once WriteBehind is called, a thread of the store's own replaces it.
class FilePreferencesStore final : public PreferencesStore {
 public:
  static constexpr const char* kFileName = "prefs.json";
  // A player's preferences take a few hundred bytes; a file far larger is not one.
  static constexpr size_t kMaxFileBytes = 1u << 20;
  // The game stores flat values; anything nested deeper is not its own.
  static constexpr int kMaxDepth = 32;

  // Creates `dataFolder` if needed.
  explicit FilePreferencesStore(const std::filesystem::path& dataFolder);

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  bool SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  void HoldWrites() override;
  void ReleaseWrites() override;
  bool Flush() override;
  // Writes what a hold still keeps back, and waits for a write under way.
  ~FilePreferencesStore() override;

  // From now on the file is written by a thread of the store's own, so a change never keeps the game waiting
  // for the disk: Set and Delete return at once (false only while the last write has failed), the newest
  // document is written whole and atomically as before, and a write that failed is logged on the caller's
  // thread the next time the store is used (a change, the end of a hold, Flush).
  void WriteBehind();

  const std::filesystem::path& FilePath() const { return path_; }
  // Empty while the last change reached the disk; otherwise why it did not.
  const std::string& LastError() const { return lastError_; }
  // Where a damaged file was moved at open; empty if none was.
  const std::filesystem::path& MovedAsidePath() const { return movedAside_; }

 private:
  void Load();
  void MoveAside(const std::string& reason);
  // A free "prefs.json.corrupt-<UTC time>[-n]" name next to the file.
  std::filesystem::path AsideName() const;
  // The damaged values are gone from the document; the file as it was goes aside and the rest is saved.
  void KeepAsideAndRewrite(const std::string& text, const std::string& damage);
  bool Save();
  // Takes note of a write's outcome: LastError and the failure log.
  bool Record(bool written, const std::string& error);
  // Records the outcomes of the writes the thread has finished.
  void CollectWrites();

  std::filesystem::path path_ = {};
  nlohmann::json document_ = nlohmann::json::object();
  std::string lastError_ = {};
  std::filesystem::path movedAside_ = {};
  RepeatedFailureLog saveFailures_{"Preferences not saved", "Preferences are saved again"};
  // Off when a damaged file could not be moved aside: writing would destroy what is left of the player's data.
  bool writable_ = true;
  int holds_ = 0;
  bool unsaved_ = false;  // a change made while held is not on disk yet
  struct Writer;
  std::unique_ptr<Writer> writer_;  // set by WriteBehind
};

}  // namespace burrow::engine
