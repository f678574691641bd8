/*
 * Picks the folder a replay writes to and seeds it with a player record. Prepare settles on a
 * given or a temporary folder, then writes the record there; the object it returns removes the
 * folder on destruction if it was temporary. PlayerRecordIn reads back the same file and falls
 * back to an empty object.
 */
#include "app/ReplayDataFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/services/AnalyticsClient.h"
#include "engine/services/FilePreferencesStore.h"
#include "platform/Files.h"

namespace burrow::app {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> MakeTemporaryFolder(std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/burrow-replay-XXXXXX";
  // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy; `pattern`
  // keeps them for the error message.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    if (error) *error = "Cannot make a temporary folder for the replay's player data in " + pattern;
    return std::nullopt;
  }
  return fs::path(name.data());
}

}  // namespace

std::unique_ptr<ReplayDataFolder> ReplayDataFolder::Prepare(const std::optional<fs::path>& dataDir,
                                                            const nlohmann::json& playerRecord, std::string* error,
                                                            Refusal* refusal) {
  auto refuse = [&](Refusal why, const std::string& message) -> std::unique_ptr<ReplayDataFolder> {
    if (refusal) *refusal = why;
    if (error) *error = message;
    return nullptr;
  };
  std::unique_ptr<ReplayDataFolder> folder;
  if (dataDir) {
    std::error_code ec;
    // Either file alone is enough to refuse, and the check comes before anything is created or
    // written there.
    for (const char* file : {engine::FilePreferencesStore::kFileName, engine::AnalyticsClient::kFileName})
      if (fs::exists(*dataDir / file, ec))
        return refuse(Refusal::HoldsPlayerData, "The replay will not write over the player data in " +
                                                    dataDir->string() + " (it holds " + file +
                                                    "); give --data-dir an empty or new folder");
    std::string why;
    if (!platform::EnsureDirectory(*dataDir, &why)) return refuse(Refusal::CannotWrite, why);
    folder.reset(new ReplayDataFolder(*dataDir, false));
  } else {
    std::string why;
    std::optional<fs::path> temporary = MakeTemporaryFolder(&why);
    if (!temporary) return refuse(Refusal::CannotWrite, why);
    // From here the object owns the temporary folder, so a failed write below also removes it on
    // return.
    folder.reset(new ReplayDataFolder(*temporary, true));
  }
  std::string why;
  if (!platform::AtomicWriteFile(folder->Path() / engine::FilePreferencesStore::kFileName, playerRecord.dump(2),
                                 &why))
    return refuse(Refusal::CannotWrite, why);
  if (refusal) *refusal = Refusal::None;
  return folder;
}

ReplayDataFolder::~ReplayDataFolder() {
  if (!temporary_) return;
  std::error_code ec;
  // The error_code overload does not throw a filesystem_error, which would end the program if it
  // left a destructor.
  fs::remove_all(path_, ec);
}

nlohmann::json PlayerRecordIn(const fs::path& dataFolder) {
  const fs::path file = dataFolder / engine::FilePreferencesStore::kFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) return nlohmann::json::object();
  std::optional<std::string> text = platform::ReadFile(file);
  if (!text) return nlohmann::json::object();
  // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
  // becomes the empty record.
  nlohmann::json record = nlohmann::json::parse(*text, nullptr, false);
  return record.is_object() ? record : nlohmann::json::object();
}

}  // namespace burrow::app
