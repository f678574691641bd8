#pragma once
// Whole-file reads and crash-safe writes for player data: a reader sees the old file or the new one, never a mix.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace burrow::platform {

// Replaces `path` with `contents`: writes a uniquely named temporary file next to it, syncs it, renames it over
// `path` and syncs the folder, so a crash at any moment leaves either the old or the new file in place. On
// failure returns false, fills `error` (if given) with a message naming the file and leaves `path` untouched.
// The folder must exist.
[[nodiscard]] bool AtomicWriteFile(const std::filesystem::path& path, std::string_view contents,
                                   std::string* error = nullptr);

// The whole file, or nullopt with `error` filled (a missing file is an error too; callers that treat absence
// as normal check for it first). Anything but a regular file (a folder, a FIFO that would block, a device) is
// refused unread, and so is a file of more than `maxBytes`.
[[nodiscard]] std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                                  size_t maxBytes = SIZE_MAX);

// Creates the folder and its parents as needed; true when `path` is a folder afterwards.
[[nodiscard]] bool EnsureDirectory(const std::filesystem::path& path, std::string* error = nullptr);

// EnsureDirectory, then true only if files may be created and written in it (not read-only, not another
// user's); `error` says why not.
[[nodiscard]] bool EnsureWritableDirectory(const std::filesystem::path& path, std::string* error = nullptr);

// Appends whole lines (`lines` ends with '\n') and syncs the file, creating it if needed: the lines are all
// there or none is. A torn line left at the end by an earlier crash is cut off first (`tornBytes`, if given,
// says how many bytes went; 0 when none); a write that fails part way (a full disk) is taken back.
[[nodiscard]] bool AppendLinesToFile(const std::filesystem::path& path, std::string_view lines,
                                     std::string* error = nullptr, size_t* tornBytes = nullptr);

// Renames `from` to `to` only if `to` does not exist yet (false with EEXIST-style error otherwise), then syncs
// the folder of `to`.
[[nodiscard]] bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                   std::string* error = nullptr);

// Deletes temporaries that AtomicWriteFile left next to `path` when a writing process died mid-write. Temporaries
// of processes still running are kept.
void RemoveLeftoverTempFiles(const std::filesystem::path& path);

}  // namespace burrow::platform
