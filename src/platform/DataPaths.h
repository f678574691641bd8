#pragma once
// Where player data lives: preferences in the data folder, the analytics log in the state folder (XDG layout).
#include <filesystem>
#include <optional>
#include <string>

namespace burrow::platform {

struct DataPaths {
  std::filesystem::path data;   // $XDG_DATA_HOME/burrow, default ~/.local/share/burrow
  std::filesystem::path state;  // $XDG_STATE_HOME/burrow, default ~/.local/state/burrow
};

// With `dataDirOverride` (--data-dir) both folders are that folder, made absolute. Otherwise the XDG variables
// decide; an unset, empty or relative value falls back to the default under the home folder ($HOME, else the
// password database). Nothing is created here. Fails only when no home folder can be found.
[[nodiscard]] std::optional<DataPaths> ResolveDataPaths(const std::optional<std::filesystem::path>& dataDirOverride,
                                                        std::string* error = nullptr);

}  // namespace burrow::platform
