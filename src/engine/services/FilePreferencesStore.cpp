#include "engine/services/FilePreferencesStore.h"

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"
#include "engine/data/ValueCodec.h"
#include "engine/ui/Utf8.h"
#include "platform/Files.h"
#include "platform/MemoryPool.h"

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

// The writing thread's own blocks, set aside before any frame: a few documents and their file names.
constexpr size_t kWriterMemoryBytes = size_t{256} << 10;

}  // namespace

// What the store and its writing thread share. Only the newest document waits: a newer one replaces it.
struct FilePreferencesStore::Writer {
  struct Outcome {
    bool written = false;
    std::string error;
  };

  std::mutex mutex;
  std::condition_variable wake;  // a document is queued, or the thread is to stop
  std::condition_variable idle;  // the thread has started, or finished a write
  std::string queued;
  bool hasQueued = false;
  bool writing = false;
  bool started = false;
  bool stop = false;
  std::vector<Outcome> outcomes;  // finished writes; the first `collected` the store has already looked at
  size_t collected = 0;
  std::thread thread;

  void Run(const fs::path& path) {
    platform::MemoryPool::Reserve(kWriterMemoryBytes);
    std::unique_lock lock(mutex);
    started = true;
    idle.notify_all();
    // Each side keeps its own buffers and copies across: memory is pooled per thread, so a block made on one
    // thread and freed on the other would move between their free lists and both would keep taking more.
    std::string text;
    for (;;) {
      wake.wait(lock, [this] { return hasQueued || stop; });
      if (!hasQueued) return;
      text.assign(queued);
      hasQueued = false;
      writing = true;
      lock.unlock();
      Outcome outcome;
      outcome.written = platform::AtomicWriteFile(path, text, &outcome.error);
      lock.lock();
      // Outcomes the store has copied are dropped here, on the thread whose blocks their messages are.
      outcomes.erase(outcomes.begin(), outcomes.begin() + static_cast<std::ptrdiff_t>(collected));
      collected = 0;
      outcomes.push_back(std::move(outcome));
      writing = false;
      idle.notify_all();
    }
  }
};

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
  if (fs::symlink_status(path_, ec).type() == fs::file_type::not_found) return;  // fresh installation

  std::string error;
  std::optional<std::string> text = platform::ReadFile(path_, &error, kMaxFileBytes);
  if (!text) return MoveAside(error);
  // A stray byte that is not UTF-8 would fail the whole parse; as U+FFFD it costs only the string it is in.
  bool malformedText = false;
  const std::string readable = utf8::WithMalformedReplaced(*text, &malformedText);
  JsonReadResult read = ReadJson(readable, kMaxDepth);
  if (!read.document) return MoveAside(read.syntaxError);
  if (!read.document->is_object())
    return MoveAside(std::string("top level is ") + read.document->type_name() + ", not an object");

  std::set<std::string> lost;
  std::string damage;
  auto lose = [&](const std::string& key, const std::string& why) {
    if (!lost.insert(key).second) return;
    damage += (damage.empty() ? "" : "; ") + ShortText(key) + ": " + why;
  };
  for (const JsonReadNote& note : read.notes) {
    if (note.kind == JsonReadNote::Kind::KeyTwice) {
      Log::Warning("Preferences file '" + path_.string() + "': " + note.message + "; the last one counts");
    } else if (!note.topKey.empty()) {
      lose(note.topKey, note.message);
    }
  }
  if (malformedText) {
    for (const auto& [key, value] : read.document->items())
      if (value.is_string() && value.get_ref<const std::string&>().find("\xEF\xBF\xBD") != std::string::npos)
        lose(key, "not UTF-8 text");
  }
  for (const std::string& key : lost) read.document->erase(key);
  document_ = std::move(*read.document);
  if (!damage.empty()) KeepAsideAndRewrite(*text, damage);
}

fs::path FilePreferencesStore::AsideName() const {
  const std::string base = path_.string() + ".corrupt-" + Clock::ToCompact(Clock::Now());
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    std::error_code ec;
    if (fs::symlink_status(aside, ec).type() == fs::file_type::not_found) return aside;
  }
  return {};
}

void FilePreferencesStore::MoveAside(const std::string& reason) {
  std::string error = "no free name next to it";
  const fs::path aside = AsideName();
  if (!aside.empty() && platform::RenameNoReplace(path_, aside, &error)) {
    movedAside_ = aside;
    Log::Error("Preferences file '" + path_.string() + "' is damaged (" + reason + "); moved it to '" +
               aside.string() + "' and starting from defaults");
    return;
  }
  writable_ = false;
  lastError_ = "damaged preferences file '" + path_.string() + "' could not be moved aside: " + error;
  Log::Error("Preferences file '" + path_.string() + "' is damaged (" + reason +
             ") and could not be moved aside (" + error + "); starting from defaults and leaving the file alone");
}

void FilePreferencesStore::KeepAsideAndRewrite(const std::string& text, const std::string& damage) {
  std::string error = "no free name next to it";
  const fs::path aside = AsideName();
  if (aside.empty() || !platform::AtomicWriteFile(aside, text, &error)) {
    // The damaged values are lost either way; the rest is still the player's.
    Log::Error("Preferences file '" + path_.string() + "' has damaged values (" + damage +
               "); they read as defaults, the rest is kept (a copy of the file could not be kept: " + error + ")");
    return;
  }
  movedAside_ = aside;
  Log::Error("Preferences file '" + path_.string() + "' has damaged values (" + damage +
             "); they read as defaults and the rest is kept; the file as it was is in '" + aside.string() + "'");
  Save();
}

FilePreferencesStore::~FilePreferencesStore() {
  holds_ = 0;
  Flush();
  if (!writer_) return;
  {
    std::lock_guard lock(writer_->mutex);
    writer_->stop = true;
  }
  writer_->wake.notify_one();
  writer_->thread.join();
}

void FilePreferencesStore::WriteBehind() {
  if (writer_) return;
  writer_ = std::make_unique<Writer>();
  Writer& writer = *writer_;
  writer.thread = std::thread([&writer, path = path_] { writer.Run(path); });
  std::unique_lock lock(writer.mutex);
  writer.idle.wait(lock, [&writer] { return writer.started; });
}

bool FilePreferencesStore::Flush() {
  // Every change so far, held ones included: what a hold keeps back is written now, and the hold goes on.
  if (unsaved_) {
    const int held = std::exchange(holds_, 0);
    unsaved_ = false;
    Save();
    holds_ = held;
  }
  if (writer_) {
    {
      std::unique_lock lock(writer_->mutex);
      writer_->idle.wait(lock, [this] { return !writer_->hasQueued && !writer_->writing; });
    }
    CollectWrites();
  }
  return lastError_.empty();
}

void FilePreferencesStore::CollectWrites() {
  // Copied, and left for the thread to drop, so the list and the messages in it stay its own (see Writer::Run).
  std::vector<Writer::Outcome> finished;
  {
    std::lock_guard lock(writer_->mutex);
    const auto& outcomes = writer_->outcomes;
    if (writer_->collected == outcomes.size()) return;
    finished.assign(outcomes.begin() + static_cast<std::ptrdiff_t>(writer_->collected), outcomes.end());
    writer_->collected = outcomes.size();
  }
  for (const Writer::Outcome& outcome : finished) Record(outcome.written, outcome.error);
}

void FilePreferencesStore::HoldWrites() { ++holds_; }

void FilePreferencesStore::ReleaseWrites() {
  if (writer_) CollectWrites();
  if (holds_ == 0 || --holds_ > 0 || !unsaved_) return;
  unsaved_ = false;
  Save();
}

bool FilePreferencesStore::Record(bool written, const std::string& error) {
  if (!written) {
    lastError_ = error;
    saveFailures_.Failed(error);
    return false;
  }
  lastError_.clear();
  saveFailures_.Succeeded();
  return true;
}

bool FilePreferencesStore::Save() {
  if (!writable_) return false;
  if (holds_ > 0) {
    unsaved_ = true;
    return true;
  }
  std::string text = document_.dump(2, ' ', false, json::error_handler_t::replace);
  text += '\n';
  if (writer_) {
    CollectWrites();
    {
      std::lock_guard lock(writer_->mutex);
      writer_->queued.assign(text);  // into the store's own buffer, not the thread's (see Writer::Run)
      writer_->hasQueued = true;
    }
    writer_->wake.notify_one();
    return lastError_.empty();
  }
  std::string error;
  const bool written = platform::AtomicWriteFile(path_, text, &error);
  return Record(written, error);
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
