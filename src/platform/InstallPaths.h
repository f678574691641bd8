#pragma once
// Where the running game's own files are, for an installed game that may live under any prefix.
#include <filesystem>
#include <optional>

namespace burrow::platform {

// The folder holding the running program, symlinks resolved; nullopt when the system will not say.
std::optional<std::filesystem::path> ExecutableFolder();

}  // namespace burrow::platform
