/*
 * Turns an optional override and the process environment into the two folders for player data. The
 * override wins outright; otherwise each XDG variable is read on its own, and the home folder is
 * looked up only when at least one of them gives nothing usable.
 */
#include "platform/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace burrow::platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "burrow";

// The XDG rules ignore relative values: they would depend on wherever the game was started from.
std::optional<fs::path> AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<fs::path> HomeFolder() {
  if (auto home = AbsoluteFromEnv("HOME")) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, so a fixed size stands in. The entry's
  // strings point into this buffer, so pw_dir is copied into a path before it goes away.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::optional<DataPaths> ResolveDataPaths(const std::optional<fs::path>& dataDirOverride, std::string* error) {
  if (dataDirOverride) {
    std::error_code ec;
    fs::path folder = fs::absolute(*dataDirOverride, ec);
    if (ec || dataDirOverride->empty()) {
      if (error) *error = "Cannot use the data folder '" + dataDirOverride->string() + "'";
      return std::nullopt;
    }
    folder = folder.lexically_normal();
    return DataPaths{folder, folder};
  }
  std::optional<fs::path> dataHome = AbsoluteFromEnv("XDG_DATA_HOME");
  std::optional<fs::path> stateHome = AbsoluteFromEnv("XDG_STATE_HOME");
  if (!dataHome || !stateHome) {
    std::optional<fs::path> home = HomeFolder();
    if (!home) {
      if (error) *error = "Cannot find the home folder: set HOME, XDG_DATA_HOME and XDG_STATE_HOME, or use --data-dir";
      return std::nullopt;
    }
    // Only the missing half is filled in: with XDG_DATA_HOME=/d alone, data becomes /d/burrow
    // while state still goes under the home folder.
    if (!dataHome) dataHome = *home / ".local" / "share";
    if (!stateHome) stateHome = *home / ".local" / "state";
  }
  return DataPaths{*dataHome / kAppFolder, *stateHome / kAppFolder};
}

}  // namespace burrow::platform
