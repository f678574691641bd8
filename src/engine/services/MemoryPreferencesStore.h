#pragma once
// Preferences kept in memory only: the default store of a process, and the store of tests.
#include <map>
#include <string>
#include <variant>

#include "engine/services/PreferencesStore.h"

namespace burrow::engine {

class MemoryPreferencesStore final : public PreferencesStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  bool SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;

 private:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_ = {};
};

}  // namespace burrow::engine
