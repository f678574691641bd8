#include "engine/services/FilePreferencesStore.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "platform/Files.h"

namespace burrow::engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::optional<int> AsInt32(const json& value) {
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

}  // namespace

FilePreferencesStore::FilePreferencesStore(const fs::path& dataFolder) : path_(dataFolder / kFileName) {
  std::string error;
  if (!platform::EnsureDirectory(dataFolder, &error)) {
    Log::Error("Preferences will not be saved: " + error);
    lastError_ = error;
    return;
  }
  platform::RemoveLeftoverTempFiles(path_);
  Load();
}

void FilePreferencesStore::Load() {
  std::error_code ec;
  if (!fs::exists(path_, ec) && !ec) return;  // fresh installation

  std::string error;
  std::optional<std::string> text = platform::ReadFile(path_, &error);
  if (!text) return MoveAside(error);
  try {
    json parsed = json::parse(*text);
    if (!parsed.is_object()) return MoveAside(std::string("top level is ") + parsed.type_name() + ", not an object");
    document_ = std::move(parsed);
  } catch (const json::exception& e) {
    MoveAside(e.what());
  }
}

void FilePreferencesStore::MoveAside(const std::string& reason) {
  const std::string base = path_.string() + ".corrupt-" + Clock::ToCompact(Clock::Now());
  std::string error;
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(aside, ec) || ec) continue;
    if (platform::RenameNoReplace(path_, aside, &error)) {
      movedAside_ = aside;
      Log::Error("Preferences file '" + path_.string() + "' is damaged (" + reason + "); moved it to '" +
                 aside.string() + "' and starting from defaults");
      return;
    }
    if (!fs::exists(aside, ec)) break;  // the name was not the problem
  }
  writable_ = false;
  lastError_ = "damaged preferences file '" + path_.string() + "' could not be moved aside: " + error;
  Log::Error("Preferences file '" + path_.string() + "' is damaged (" + reason +
             ") and could not be moved aside (" + error + "); starting from defaults and leaving the file alone");
}

bool FilePreferencesStore::Save() {
  if (!writable_) return false;
  std::string text = document_.dump(2, ' ', false, json::error_handler_t::replace);
  text += '\n';
  std::string error;
  if (!platform::AtomicWriteFile(path_, text, &error)) {
    lastError_ = error;
    Log::Error("Preferences not saved: " + error);
    return false;
  }
  lastError_.clear();
  return true;
}

int FilePreferencesStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = document_.find(key);
  if (it == document_.end()) return defaultValue;
  return AsInt32(*it).value_or(defaultValue);
}

bool FilePreferencesStore::SetInt(std::string_view key, int value) {
  document_[std::string(key)] = value;
  return Save();
}

std::string FilePreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = document_.find(key);
  if (it == document_.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

bool FilePreferencesStore::SetString(std::string_view key, std::string_view value) {
  document_[std::string(key)] = std::string(value);
  return Save();
}

bool FilePreferencesStore::HasKey(std::string_view key) const { return document_.contains(key); }

bool FilePreferencesStore::DeleteKey(std::string_view key) {
  auto it = document_.find(key);
  if (it == document_.end()) return true;
  document_.erase(it);
  return Save();
}

bool FilePreferencesStore::DeleteAll() {
  document_ = json::object();
  return Save();
}

}  // namespace burrow::engine
